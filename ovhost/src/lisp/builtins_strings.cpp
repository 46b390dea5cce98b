// String functions. Strings are UTF-16 (kept narrow where they can be: text_view.h); lengths
// and positions count 16-bit units.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "args.h"
#include "builtins.h"
#include "number_text.h"
#include "ovwin/text.h"

namespace ovhost::lisp {

namespace {

// Covers the space and the run from tab to carriage return, which takes in line feed, vertical tab
// and form feed. Other Unicode spaces, such as the no-break space U+00A0, do not count, so atoi
// gives 0 for text that begins with one.
bool isBlank(char16_t c) noexcept {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

std::u16string decimalText(std::int32_t i) {
  // The longest result, -2147483648, has 11 characters, so to_chars cannot run out of room and its
  // error code is not looked at. It writes no terminator; r.ptr marks the end.
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, i);
  return std::u16string(buf, r.ptr);
}

// Prints the offending value in the form prin1 uses. It does not return, so code after a failed
// check in the callers may rely on the check having passed.
[[noreturn]] void badValue(Interp& interp, std::u16string_view what, const Value& v) {
  interp.raise(u"bad argument value: " + std::u16string(what) + u": " + interp.print(v, true));
}

// An optional 0-based start position; nil or absent is 0.
std::size_t startArg(Interp& interp, Args args, std::size_t i) {
  if (i >= args.size() || args[i].isNil()) return 0;
  const std::int32_t s = intArg(interp, args[i]);
  // A negative start is clamped to 0 rather than raised as an error, unlike the start of substr.
  return s < 0 ? 0 : static_cast<std::size_t>(s);
}

// The parts are measured first, so the text is written once, straight into its block.
Value strcatFn(Interp& interp, Args args, void*) {
  std::size_t size = 0;
  bool wide = false;
  // This pass also checks the types: stringArg raises for a wrong argument before the block is
  // made, which is why the copying passes can use stringOf. One wide part makes the whole result
  // wide.
  for (const Value& a : args) {
    const Text part = stringArg(interp, a);
    size += part.size();
    wide = wide || part.isWide();
  }
  StrObj* s = StrObj::make(size, wide);
  const Value made = Value::object(s);
  if (wide) {
    char16_t* out = s->wideUnits();
    // Parts may be narrow or wide here, so copyTo does the writing. For parts of 2 and 1 units the
    // size is 3, and out moves on by 2, then by 1.
    for (const Value& a : args) {
      const Text part = stringOf(a);
      part.copyTo(out);
      out += part.size();
    }
  } else {
    Text::Narrow* out = s->narrowUnits();
    for (const Value& a : args) {
      const Text part = stringOf(a);
      // The byte count is part.size(), which holds only while a Narrow unit is one byte. An empty
      // part is skipped because memcpy must not be given a null pointer, even for zero bytes.
      if (!part.empty()) std::memcpy(out, part.narrow(), part.size());
      out += part.size();
    }
  }
  return made;
}

// Adds up the lengths of its arguments: "ab" and "cde" give 5, and a call without arguments gives
// 0.
Value strlenFn(Interp& interp, Args args, void*) {
  std::size_t n = 0;
  for (const Value& a : args)
    n += stringArg(interp, a).size();
  return Value::integer(static_cast<std::int32_t>(n));
}

// Positions count from 1 here, unlike the 0-based vl-string functions. For "hello" with start 2
// and length 3, from becomes 1 and the result is "ell".
Value substrFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 3);
  const Text s = stringArg(interp, args[0]);
  const std::int32_t start = intArg(interp, args[1]);
  if (start < 1) badValue(interp, u"positive", args[1]);
  // Stays at npos when the length is absent or nil, which takes the rest of the string.
  std::size_t length = std::u16string::npos;
  if (args.size() > 2 && !args[2].isNil()) {
    const std::int32_t n = intArg(interp, args[2]);
    if (n < 0) badValue(interp, u"not negative", args[2]);
    length = static_cast<std::size_t>(n);
  }
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  // A start past the end gives an empty string, not an error: for "hello" and start 6, from is 5,
  // equal to the size.
  if (from >= s.size()) return makeString(u"");
  return makeString(s.substr(from, length));
}

// Gives upper case unless the second argument is non-nil. Units are mapped one for one, so the
// length never changes.
Value strcaseFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 2);
  std::u16string s = stringArg(interp, args[0]).str();
  const bool lower = !optional(args, 1).isNil();
  for (char16_t& c : s)
    c = lower ? ovwin::lowerUnit(c) : ovwin::upperUnit(c);
  return makeString(std::move(s));
}

Value asciiFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const Text s = stringArg(interp, args[0]);
  // Gives 0 for an empty string. A character outside the 16-bit range gives only its leading
  // surrogate.
  return Value::integer(s.empty() ? 0 : s[0]);
}

Value chrFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const std::int32_t c = intArg(interp, args[0]);
  if (c < 0 || c > 0xFFFF) badValue(interp, u"character code", args[0]);
  // Code 0 gives an empty string, not a string holding a zero unit, which matches ascii returning
  // 0 for an empty string.
  return makeString(c == 0 ? std::u16string() : std::u16string(1, static_cast<char16_t>(c)));
}

// The leading integer after blanks; 0 when there is none. Beyond 32 bits it stops at the
// nearest limit.
Value atoiFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const Text s = stringArg(interp, args[0]);
  std::size_t i = 0;
  while (i < s.size() && isBlank(s[i]))
    ++i;
  bool negative = false;
  // Takes at most one sign; i moves past it whichever it is. In "+-5" the minus is then no digit,
  // and the result is 0.
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  std::int64_t v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    v = v * 10 + (s[i] - u'0');
    // Clamping at every digit keeps v * 10 + 9 far inside 64 bits, however many digits follow. The
    // limit is 2147483648, one more than the largest positive result, so that the negative limit
    // can still be reached.
    if (v > std::int64_t{1} << 31) v = std::int64_t{1} << 31;
  }
  if (negative) v = -v;
  // After the sign is applied, -2147483648 fits as it is, while +2147483648 has to come down to
  // 2147483647.
  if (v > std::numeric_limits<std::int32_t>::max()) v = std::numeric_limits<std::int32_t>::max();
  return Value::integer(static_cast<std::int32_t>(v));
}

Value atofFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const std::u16string s = stringArg(interp, args[0]).str();
  std::size_t i = 0;
  while (i < s.size() && isBlank(s[i]))
    ++i;
  // A view into s, so s must stay alive and unchanged until the number has been read.
  const std::u16string_view rest = std::u16string_view(s).substr(i);
  const std::size_t n = realPrefixLength(rest);
  return Value::real(n == 0 ? 0.0 : realOfText(rest.substr(0, n)));
}

// atoi reads the result back to the same integer, the limits included.
Value itoaFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return makeString(decimalText(intArg(interp, args[0])));
}

Value vlStringSearch(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 3);
  const Text pattern = stringArg(interp, args[0]);
  const Text s = stringArg(interp, args[1]);
  const std::size_t start = startArg(interp, args, 2);
  // A start beyond the end means no match and gives nil; a start equal to the size still goes to
  // find.
  if (start > s.size()) return Value();
  const std::size_t at = s.find(pattern, start);
  return at == Text::npos ? Value() : Value::integer(static_cast<std::int32_t>(at));
}

// Replaces the first occurrence at or after start.
Value vlStringSubst(Interp& interp, Args args, void*) {
  arity(interp, args, 3, 4);
  const std::u16string replacement = stringArg(interp, args[0]).str();
  const std::u16string pattern = stringArg(interp, args[1]).str();
  std::u16string s = stringArg(interp, args[2]).str();
  const std::size_t start = startArg(interp, args, 3);
  // With a start past the end the string comes back unchanged. An empty pattern matches at start
  // itself, so the replacement is inserted there: "X" for "" in "abc" from 1 gives "aXbc".
  if (start <= s.size()) {
    const std::size_t at = s.find(pattern, start);
    if (at != std::u16string::npos) s.replace(at, pattern.size(), replacement);
  }
  return makeString(std::move(s));
}

// Does the work of the three trim functions. The first argument is a set of characters in no
// particular order, not a prefix: the set "x " trims " xax " to "a".
Value trim(Interp& interp, Args args, bool left, bool right) {
  arity(interp, args, 2, 2);
  const Text set = stringArg(interp, args[0]);
  const Text s = stringArg(interp, args[1]);
  std::size_t b = 0;
  std::size_t e = s.size();
  if (left) {
    while (b < e && set.find(s[b]) != Text::npos)
      ++b;
  }
  if (right) {
    // The bound e > b matters when the whole string is in the set: the left pass has then moved b
    // up to e, and the result is empty.
    while (e > b && set.find(s[e - 1]) != Text::npos)
      --e;
  }
  return makeString(s.substr(b, e - b));
}

Value vlStringTrim(Interp& interp, Args args, void*) {
  return trim(interp, args, true, true);
}
Value vlStringLeftTrim(Interp& interp, Args args, void*) {
  return trim(interp, args, true, false);
}
Value vlStringRightTrim(Interp& interp, Args args, void*) {
  return trim(interp, args, false, true);
}

// (vl-string-position code string [start [from-end]]): from the left at or after start, or
// with from-end the last occurrence at or after start.
Value vlStringPosition(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 4);
  const std::int32_t code = intArg(interp, args[0]);
  const std::u16string s = stringArg(interp, args[1]).str();
  const std::size_t start = startArg(interp, args, 2);
  const bool fromEnd = !optional(args, 3).isNil();
  // Must come before the cast, which would turn 65601 into 65 and find an "A". Unlike chr, a code
  // out of range gives nil instead of an error.
  if (code < 0 || code > 0xFFFF || start >= s.size()) return Value();
  const char16_t c = static_cast<char16_t>(code);
  const std::size_t at = fromEnd ? s.rfind(c) : s.find(c, start);
  // rfind looks through the whole string, so its hit may lie before start, and then no later one
  // exists. In "abca", code 98 with start 2 is found at 1 and gives nil.
  if (at == std::u16string::npos || at < start) return Value();
  return Value::integer(static_cast<std::int32_t>(at));
}

// Gives one integer per 16-bit unit, so a surrogate pair becomes two list elements.
Value vlStringToList(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  ListBuilder b;
  const Text s = stringArg(interp, args[0]);
  for (std::size_t i = 0; i < s.size(); ++i)
    b.add(Value::integer(s[i]));
  return b.take();
}

Value vlListToString(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  listArg(interp, args[0]);
  std::u16string out;
  // Walks the cells in place and stops at the first thing that is not a cell. Unlike chr, a code
  // of 0 is kept as a unit of the string.
  for (const Value* p = &args[0]; p->isCons(); p = &p->cdr()) {
    const std::int32_t c = intArg(interp, p->car());
    if (c < 0 || c > 0xFFFF) badValue(interp, u"character code", p->car());
    out.push_back(static_cast<char16_t>(c));
  }
  return makeString(std::move(out));
}

// Passes the same print flag as prin1; vl-princ-to-string passes the one princ uses.
Value vlPrin1ToString(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return makeString(interp.print(args[0], true));
}

Value vlPrincToString(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return makeString(interp.print(args[0], false));
}

struct Entry {
  const char16_t* name;
  SubrFn fn;
};

// A function of this file can be called from Lisp only once it has a row here.
const Entry kStrings[] = {
    {u"strcat", strcatFn},
    {u"strlen", strlenFn},
    {u"substr", substrFn},
    {u"strcase", strcaseFn},
    {u"ascii", asciiFn},
    {u"chr", chrFn},
    {u"atoi", atoiFn},
    {u"atof", atofFn},
    {u"itoa", itoaFn},
    {u"vl-string-search", vlStringSearch},
    {u"vl-string-subst", vlStringSubst},
    {u"vl-string-trim", vlStringTrim},
    {u"vl-string-left-trim", vlStringLeftTrim},
    {u"vl-string-right-trim", vlStringRightTrim},
    {u"vl-string-position", vlStringPosition},
    {u"vl-string->list", vlStringToList},
    {u"vl-list->string", vlListToString},
    {u"vl-prin1-to-string", vlPrin1ToString},
    {u"vl-princ-to-string", vlPrincToString},
};

}  // namespace

void registerStringBuiltins(Interp& interp) {
  for (const Entry& e : kStrings)
    interp.defineSubr(e.name, e.fn);
}

}  // namespace ovhost::lisp
