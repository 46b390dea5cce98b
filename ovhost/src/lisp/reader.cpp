// The reader: tokens, strings with escapes, comments, quotes and dotted pairs, with an
// explicit stack of open lists.
#include "reader.h"

#include <vector>

#include "impl.h"
#include "number_text.h"

namespace ovhost::lisp {

namespace {

bool isSpace(char16_t c) noexcept {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// A quote or paren ends a token without any space, so a'b reads as the symbol a followed by the
// form 'b.
bool isDelimiter(char16_t c) noexcept {
  return isSpace(c) || c == u'(' || c == u')' || c == u'\'' || c == u'"' || c == u';';
}

// An open list, or a quote waiting for the form it quotes.
struct Frame {
  // When set, the frame uses only its offsets; the item and tail fields matter for lists alone.
  bool quote = false;
  std::size_t open = 0;
  std::uint32_t openLine = 0;  // recorded only with source lines
  std::vector<Value> items;
  bool dotted = false;  // a "." was read; the next form is the tail
  bool hasTail = false;
  Value tail;
};

// Conses from the last item back to the first, so each new cell takes the rest already built: for
// (a b . c) it starts from c, makes (b . c), then (a b . c). A frame with no items gives its nil
// tail, so () is nil. The frame's values are moved out, which leaves it fit only for popping.
Value buildList(Frame& f) {
  Value list = std::move(f.tail);
  for (std::size_t i = f.items.size(); i-- > 0;)
    list = cons(std::move(f.items[i]), std::move(list));
  return list;
}

std::u16string decimal(std::size_t n) {
  std::u16string s;
  // The body runs once even for 0, which gives "0" rather than an empty text.
  do {
    s.insert(s.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n);
  return s;
}

}  // namespace

// Only views of the text and the name are kept, so both must outlive the reader.
Reader::Reader(Interp& interp, std::u16string_view text, std::u16string_view sourceName)
    : interp_(interp), text_(text), source_(sourceName) {}

std::u16string Reader::where(std::size_t at) const {
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
    if (text_[i] == u'\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  std::u16string w = u"line " + decimal(line) + u", column " + decimal(at - lineStart + 1);
  if (!source_.empty()) w += u" of " + std::u16string(source_);
  return w;
}

std::uint32_t Reader::lineAt(std::size_t offset) const {
  std::uint32_t line = 1;
  for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
    if (text_[i] == u'\n') ++line;
  }
  return line;
}

// Resumes where the last call stopped, so offsets must not decrease; an earlier one would get the
// later line. Lists and quotes open in text order, so next() makes one pass in all.
std::uint32_t Reader::lineAtPos(std::size_t offset) {
  for (; linePos_ < offset && linePos_ < text_.size(); ++linePos_) {
    if (text_[linePos_] == u'\n') ++line_;
  }
  return line_;
}

// Callers carry on as if this cannot return: several index the text or the stack right after a
// check that ends here.
void Reader::fail(std::u16string_view what, std::size_t at, std::u16string_view after) {
  interp_.raise(std::u16string(what) + u" at " + where(at) + std::u16string(after));
}

bool Reader::skipSpaceAndComments() {
  while (pos_ < text_.size()) {
    const char16_t c = text_[pos_];
    if (isSpace(c)) {
      ++pos_;
    } else if (c == u';') {
      if (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'|') {
        // The search starts past both opening units, so the bar of ";|;" cannot also serve as the
        // close. Block comments do not nest: the first "|;" ends one.
        const std::size_t close = text_.find(u"|;", pos_ + 2);
        if (close == std::u16string_view::npos) {
          fail(u"malformed comment on input: the comment opened", pos_, u" is not closed");
        }
        pos_ = close + 2;
      } else {
        while (pos_ < text_.size() && text_[pos_] != u'\n')
          ++pos_;
      }
    } else {
      return true;
    }
  }
  return false;
}

Value Reader::readString() {
  // Expects pos_ on the opening quote, and keeps that offset for the errors about an unclosed
  // string.
  const std::size_t open = pos_++;
  std::u16string out;
  for (;;) {
    if (pos_ >= text_.size()) {
      fail(u"malformed string on input: the string opened", open, u" is not closed");
    }
    const char16_t c = text_[pos_++];
    if (c == u'"') return makeString(std::move(out));
    if (c != u'\\') {
      out.push_back(c);
      continue;
    }
    // A backslash may be the last unit of the text; without this check the next read would pass
    // its end.
    if (pos_ >= text_.size()) {
      fail(u"malformed string on input: the string opened", open, u" is not closed");
    }
    const char16_t e = text_[pos_++];
    switch (e) {
      case u'\\':
      case u'"':
        out.push_back(e);
        break;
      case u'n':
        out.push_back(u'\n');
        break;
      case u't':
        out.push_back(u'\t');
        break;
      case u'r':
        out.push_back(u'\r');
        break;
      case u'e':
        out.push_back(u'\x1b');
        break;
      default:
        // One to three octal digits: \101 goes 1, 8, 65 and gives "A". A fourth digit is ordinary
        // text, and the largest code, \777, is 511.
        if (e >= u'0' && e <= u'7') {
          char16_t code = e - u'0';
          for (int k = 0;
               k < 2 && pos_ < text_.size() && text_[pos_] >= u'0' && text_[pos_] <= u'7'; ++k) {
            code = static_cast<char16_t>(code * 8 + (text_[pos_++] - u'0'));
          }
          out.push_back(code);
        } else {
          // Both units of the escape are already consumed, so pos_ - 2 is the backslash.
          fail(u"malformed string on input: unknown escape \\" + std::u16string(1, e), pos_ - 2,
               u"");
        }
    }
  }
}

bool Reader::next(Value& form, std::size_t& begin, std::size_t& end) {
  if (!skipSpaceAndComments()) return false;
  // Leading space and comments stay outside the range handed back.
  begin = pos_;
  // Only texts with a name (files) are recorded: what read takes from a string at run time
  // would otherwise be kept for good.
  SourceLines* const lines = source_.empty() ? nullptr : interp_.impl().lines.get();
  std::vector<Frame> stack;
  for (;;) {
    if (!skipSpaceAndComments()) {
      // Walks from the outermost frame, so "(a (b" blames the first paren.
      for (const Frame& f : stack) {
        if (!f.quote) fail(u"malformed list on input: the list opened", f.open, u" is not closed");
      }
      // Only quotes are open here. The stack cannot be empty, since a form finished with nothing
      // around it has already returned.
      fail(u"malformed quote on input: nothing to quote", stack.back().open, u"");
    }
    const char16_t c = text_[pos_];
    Value datum;
    std::size_t datumStart = pos_;
    if (c == u'(' || c == u'\'') {
      // Quotes take a level too, and the limit is tested before the push: 10000 may be open, one
      // more is refused.
      if (stack.size() >= kMaxNesting) {
        fail(u"malformed list on input: nesting deeper than " + decimal(kMaxNesting) + u" levels",
             pos_, u"");
      }
      Frame& f = stack.emplace_back();
      f.quote = c == u'\'';
      f.open = pos_;
      if (lines) f.openLine = lineAtPos(pos_);
      ++pos_;
      continue;
    }
    if (c == u')') {
      if (stack.empty()) fail(u"extra right paren on input", pos_, u"");
      Frame& f = stack.back();
      if (f.quote) fail(u"malformed quote on input: nothing to quote", f.open, u"");
      if (f.dotted && !f.hasTail) fail(u"malformed dotted pair on input", pos_, u"");
      ++pos_;
      // The list now counts as one datum starting at its paren, which is where an error about a
      // second tail should point.
      datumStart = f.open;
      datum = buildList(f);
      if (lines) {
        // Every cons of the list's spine names the list's line, so that a special form,
        // which sees its arguments (the rest of the list), finds where it stands.
        const std::uint32_t source = lines->sourceIndex(source_);
        for (const Value* p = &datum; p->isCons(); p = &p->cdr())
          lines->where[p->asObject()] = {source, f.openLine};
      }
      // Must follow the last use of f, which refers to the frame removed here.
      stack.pop_back();
    } else if (c == u'"') {
      datum = readString();
    } else {
      // Space, comments, parens, quotes and strings are handled above, so the token has at least
      // one unit and the loop moves forward.
      while (pos_ < text_.size() && !isDelimiter(text_[pos_]))
        ++pos_;
      const std::u16string_view token = text_.substr(datumStart, pos_ - datumStart);
      if (token == u".") {
        // A dot needs an item before it in a list, and only one is allowed: "(. a)", "'." and "(a
        // . . b)" all fail. Only a lone dot counts; ".5" goes on to the number parser.
        if (stack.empty() || stack.back().quote || stack.back().items.empty() ||
            stack.back().dotted) {
          fail(u"malformed dotted pair on input", datumStart, u"");
        }
        stack.back().dotted = true;
        continue;
      }
      std::int32_t i = 0;
      double r = 0;
      switch (parseNumberToken(token, i, r)) {
        case NumberToken::Integer:
          datum = Value::integer(i);
          break;
        case NumberToken::Real:
          datum = Value::real(r);
          break;
        case NumberToken::OutOfRange:
          fail(u"number out of range on input: " + std::u16string(token), datumStart, u"");
        case NumberToken::NotANumber: {
          // Compared after case folding, so that every spelling of nil is nil.
          Symbol* s = interp_.intern(token);
          // For nil the datum keeps its initial value, which is nil itself and not a symbol.
          if (s != interp_.impl().nilName) datum = Value::symbol(s);
          break;
        }
      }
    }
    // Hand the finished form to the quotes and the list around it.
    for (;;) {
      if (stack.empty()) {
        end = pos_;
        // The line table is keyed by object address. Holding the form keeps its conses alive, so
        // their addresses cannot be reused by others and pick up stale lines.
        if (lines && datum.isCons()) lines->kept.push_back(datum);
        form = std::move(datum);
        return true;
      }
      Frame& f = stack.back();
      if (f.quote) {
        // The wrapped form is itself a finished datum, so the loop goes round again: ''x becomes
        // (quote x), then (quote (quote x)).
        datum = cons(Value::symbol(interp_.impl().quote), cons(std::move(datum), Value()));
        stack.pop_back();
        continue;
      }
      if (f.dotted) {
        // Catches "(a . b c)", where c arrives after the tail b.
        if (f.hasTail) fail(u"malformed dotted pair on input", datumStart, u"");
        f.tail = std::move(datum);
        f.hasTail = true;
      } else {
        f.items.push_back(std::move(datum));
      }
      break;
    }
  }
}

}  // namespace ovhost::lisp
