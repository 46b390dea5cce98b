// The printer's rules: reals with six significant digits and a decimal point, strings
// escaped so that the reader reads them back, and the bracketed forms of the opaque types.
#include "printer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "impl.h"

namespace ovhost::lisp {

namespace {

// Goes through unsigned char so that a byte above 0x7f is not sign-extended into a different unit.
void appendAscii(std::u16string& out, std::string_view s) {
  for (char c : s)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

void appendHex(std::u16string& out, std::uint64_t n) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, n, 16);
  appendAscii(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// Zero-padded to 16 hexadecimal digits, so addresses print at equal width; 24 bytes leave room for
// the terminator.
void appendAddress(std::u16string& out, const void* p) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  appendAscii(out, buf);
}

// Over the units of a narrow or a wide text alike.
template <class Unit>
void appendEscapedUnits(std::u16string& out, const Unit* units, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const char16_t c = units[i];
    switch (c) {
      case u'\\':
        out += u"\\\\";
        break;
      case u'"':
        out += u"\\\"";
        break;
      case u'\n':
        out += u"\\n";
        break;
      case u'\t':
        out += u"\\t";
        break;
      case u'\r':
        out += u"\\r";
        break;
      case u'\x1b':
        out += u"\\e";
        break;
      default:
        // Other control characters become a backslash and exactly three octal digits, three bits
        // each: 0x01 gives \001 and 0x7f gives \177. The fixed length keeps a digit that follows
        // in the text apart from the code.
        if (c < 0x20 || c == 0x7f) {
          out.push_back(u'\\');
          out.push_back(static_cast<char16_t>(u'0' + ((c >> 6) & 7)));
          out.push_back(static_cast<char16_t>(u'0' + ((c >> 3) & 7)));
          out.push_back(static_cast<char16_t>(u'0' + (c & 7)));
        } else {
          out.push_back(c);
        }
    }
  }
}

void appendEscaped(std::u16string& out, Text text) {
  out.push_back(u'"');
  if (text.isWide()) {
    appendEscapedUnits(out, text.wide().data(), text.size());
  } else {
    appendEscapedUnits(out, text.narrow(), text.size());
  }
  out.push_back(u'"');
}

// Gives the form #<SUBR @address NAME>; with an empty name the space before it is dropped too.
void appendFunction(std::u16string& out, std::u16string_view kind, const void* p,
                    std::u16string_view name) {
  out += u"#<";
  out += kind;
  out += u" @";
  appendAddress(out, p);
  if (!name.empty()) {
    out.push_back(u' ');
    out += name;
  }
  out.push_back(u'>');
}

void printAtom(std::u16string& out, const Value& v, bool escape) {
  switch (v.type()) {
    case Type::Nil:
      out += u"nil";
      break;
    case Type::Int: {
      // The longest 32-bit integer, -2147483648, takes 11 characters.
      char buf[16];
      const auto r = std::to_chars(buf, buf + sizeof buf, v.asInt());
      appendAscii(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
      break;
    }
    case Type::Real:
      out += formatReal(v.asReal());
      break;
    case Type::Str:
      if (escape) {
        appendEscaped(out, stringOf(v));
      } else {
        stringOf(v).appendTo(out);
      }
      break;
    case Type::Sym:
      out += v.asSymbol()->name;
      break;
    case Type::Cons:  // printed by printValue
      break;
    case Type::Subr:
      appendFunction(out, u"SUBR", v.asObject(), v.as<SubrObj>()->name);
      break;
    case Type::Usubr: {
      const UsubrObj* f = v.as<UsubrObj>();
      appendFunction(out, u"USUBR", f, f->name ? std::u16string_view(f->name->name) : u"-lambda-");
      break;
    }
    case Type::External: {
      const ExternalObj* e = v.as<ExternalObj>();
      appendFunction(out, u"EXRXSUBR", e, e->fn ? e->fn->name() : std::u16string());
      break;
    }
    case Type::Ename:
      out += u"<Entity name: ";
      appendHex(out, static_cast<std::uint64_t>(v.as<NameObj>()->words[0]));
      out.push_back(u'>');
      break;
    case Type::PickSet:
      out += u"<Selection set: ";
      appendHex(out, static_cast<std::uint64_t>(v.as<NameObj>()->words[0]));
      out.push_back(u'>');
      break;
    case Type::File:
      out += u"<File: #";
      appendAddress(out, v.asObject());
      out.push_back(u'>');
      break;
    case Type::CatchError:
      out += u"#<%catch-all-apply-error%>";
      break;
  }
}

}  // namespace

// NaN and infinity are answered first, since the code below would add ".0" to their text as well.
// to_chars ignores the locale, so the decimal separator is always a point.
std::u16string formatReal(double r) {
  if (std::isnan(r)) return std::signbit(r) ? u"-1.#IND" : u"1.#QNAN";
  if (std::isinf(r)) return r > 0 ? u"1.#INF" : u"-1.#INF";
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::general, 6);
  std::string s(buf, static_cast<std::size_t>(res.ptr - buf));
  // A real must not look like an integer, so a missing point is added, before the exponent if
  // there is one: 3 gives "3.0" and 1e10 gives "1.0e+10". 0.1234567 already has a point and stays
  // "0.123457".
  if (s.find('.') == std::string::npos) {
    const std::size_t e = s.find('e');
    s.insert(e == std::string::npos ? s.size() : e, ".0");
  }
  std::u16string out;
  appendAscii(out, s);
  return out;
}

// Keeps its own stack on the heap instead of recursing, so deep nesting cannot exhaust the call
// stack. For (1 (2) . 3): "(1" leaves the rest ((2) . 3); then " (2" leaves the rests 3 and nil;
// nil closes the inner list with ")", and 3 ends the outer one with " . 3)".
void printValue(std::u16string& out, const Value& v, bool escape) {
  if (!v.isCons()) {
    printAtom(out, v, escape);
    return;
  }
  // Each entry is the rest of a list whose elements are being printed.
  std::vector<Value> rests;
  Value current = v;
  for (;;) {
    // Goes down through the first elements, opening a parenthesis for each list and saving its
    // tail, until it reaches an atom. An element that is nil is such an atom and prints as nil.
    while (current.isCons()) {
      out.push_back(u'(');
      rests.push_back(current.cdr());
      // Copied out first, because car() refers into the cell that current itself holds.
      Value first = current.car();
      current = std::move(first);
    }
    printAtom(out, current, escape);
    for (;;) {
      if (rests.empty()) return;
      // This reference into the vector is good only until the next push or pop, so each branch
      // that pops does so as its last step.
      Value& rest = rests.back();
      if (rest.isNil()) {
        out.push_back(u')');
        rests.pop_back();
      } else if (rest.isCons()) {
        out.push_back(u' ');
        current = rest.car();
        Value after = rest.cdr();
        rest = std::move(after);
        // Back to the outer loop, which prints the element just taken; the entry already holds
        // what follows it.
        break;
      } else {
        out += u" . ";
        printAtom(out, rest, escape);
        out.push_back(u')');
        rests.pop_back();
      }
    }
  }
}

}  // namespace ovhost::lisp
