// The wildcard matcher. Every element but "*" stands for exactly one character, so one pass
// that returns to the last "*" on a mismatch decides a match in time proportional to the
// text's length times the pattern's, whatever the pattern.
#include "wildcard.h"

#include <string>
#include <vector>

#include "ov/ovut.h"
#include "ovwin/crt.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

constexpr char16_t kEscape = u'`';

struct Element {
  enum class Kind { Literal, Digit, Letter, Other, AnyOne, AnyRun, Set } kind;
  char16_t c = 0;
  bool negated = false;
  std::u16string low;  // a set: member i spans low[i] to high[i]
  std::u16string high;
};

bool isDigit(char16_t c) {
  return iswdigit(c) != 0;
}
bool isLetter(char16_t c) {
  return iswalpha(c) != 0;
}

bool inSet(const Element& e, char16_t c, bool ignoreCase) {
  auto has = [&e](char16_t x) {
    for (std::size_t i = 0; i < e.low.size(); ++i) {
      if (x >= e.low[i] && x <= e.high[i]) return true;
    }
    return false;
  };
  bool member = has(c);
  if (!member && ignoreCase) member = has(ovwin::upperUnit(c)) || has(ovwin::lowerUnit(c));
  return member != e.negated;
}

bool matchesOne(const Element& e, char16_t c, bool ignoreCase) {
  switch (e.kind) {
    case Element::Kind::Literal:
      return c == e.c || (ignoreCase && (ovwin::upperUnit(c) == ovwin::upperUnit(e.c) ||
                                         ovwin::lowerUnit(c) == ovwin::lowerUnit(e.c)));
    case Element::Kind::Digit:
      return isDigit(c);
    case Element::Kind::Letter:
      return isLetter(c);
    case Element::Kind::Other:
      return !isDigit(c) && !isLetter(c);
    case Element::Kind::AnyOne:
      return true;
    case Element::Kind::Set:
      return inSet(e, c, ignoreCase);
    case Element::Kind::AnyRun:
      break;
  }
  return false;
}

// Where the "]" that closes a list opened at open lies, or npos when there is none.
std::size_t closingBracket(std::u16string_view p, std::size_t open) {
  for (std::size_t i = open + 1; i < p.size(); ++i) {
    if (p[i] == kEscape) {
      ++i;
    } else if (p[i] == u']') {
      return i;
    }
  }
  return std::u16string_view::npos;
}

// The list between "[" and "]": an optional "~", then characters and ranges.
Element parseSet(std::u16string_view list) {
  Element e{Element::Kind::Set};
  std::size_t i = 0;
  if (!list.empty() && list[0] == u'~') {
    e.negated = true;
    i = 1;
  }
  // A "-" between two members makes a range; first or last in the list it is a member.
  bool lastIsSingle = false;
  for (; i < list.size(); ++i) {
    char16_t c = list[i];
    if (c == kEscape && i + 1 < list.size()) {
      c = list[++i];
    } else if (c == u'-' && lastIsSingle && i + 1 < list.size()) {
      char16_t high = list[++i];
      if (high == kEscape && i + 1 < list.size()) high = list[++i];
      e.high.back() = high;
      lastIsSingle = false;
      continue;
    }
    e.low.push_back(c);
    e.high.push_back(c);
    lastIsSingle = true;
  }
  return e;
}

std::vector<Element> parseAlternative(std::u16string_view p) {
  std::vector<Element> out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const char16_t c = p[i];
    switch (c) {
      case u'#':
        out.push_back({Element::Kind::Digit});
        break;
      case u'@':
        out.push_back({Element::Kind::Letter});
        break;
      case u'.':
        out.push_back({Element::Kind::Other});
        break;
      case u'?':
        out.push_back({Element::Kind::AnyOne});
        break;
      case u'*':
        if (out.empty() || out.back().kind != Element::Kind::AnyRun) {
          out.push_back({Element::Kind::AnyRun});
        }
        break;
      case u'[': {
        const std::size_t close = closingBracket(p, i);
        if (close == std::u16string_view::npos) {
          out.push_back({Element::Kind::Literal, c});  // an unclosed "[" is itself
        } else {
          out.push_back(parseSet(p.substr(i + 1, close - i - 1)));
          i = close;
        }
        break;
      }
      case kEscape:
        // The next character as itself; a final backquote is a backquote.
        out.push_back({Element::Kind::Literal, i + 1 < p.size() ? p[++i] : c});
        break;
      default:
        out.push_back({Element::Kind::Literal, c});
    }
  }
  return out;
}

bool matchElements(std::u16string_view text, const std::vector<Element>& pattern, bool ignoreCase) {
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t starAt = std::u16string_view::npos;  // the last "*" met, and where its run ends
  std::size_t starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p].kind == Element::Kind::AnyRun) {
      starAt = p++;
      starText = t;
    } else if (p < pattern.size() && matchesOne(pattern[p], text[t], ignoreCase)) {
      ++p;
      ++t;
    } else if (starAt != std::u16string_view::npos) {
      p = starAt + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p].kind == Element::Kind::AnyRun)
    ++p;
  return p == pattern.size();
}

// The comma-separated alternatives; a comma inside a list or after a backquote is none.
std::vector<std::u16string_view> alternatives(std::u16string_view p) {
  std::vector<std::u16string_view> out;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == kEscape) {
      ++i;
    } else if (p[i] == u'[') {
      const std::size_t close = closingBracket(p, i);
      if (close != std::u16string_view::npos) i = close;
    } else if (p[i] == u',') {
      out.push_back(p.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  out.push_back(p.substr(begin));
  return out;
}

}  // namespace

bool wildcardMatch(std::u16string_view text, std::u16string_view pattern, bool ignoreCase) {
  for (std::u16string_view alternative : alternatives(pattern)) {
    const bool negated = !alternative.empty() && alternative[0] == u'~';
    if (negated) alternative.remove_prefix(1);
    if (matchElements(text, parseAlternative(alternative), ignoreCase) != negated) return true;
  }
  return false;
}

}  // namespace ovhost

OV_HOST_API int ovutWcMatchEx(const WCHAR* text, const WCHAR* pattern, bool ignoreCase) noexcept {
  try {
    return ovhost::wildcardMatch(ovwin::wideView(text), ovwin::wideView(pattern), ignoreCase)
               ? kStatusNormal
               : kStatusError;
  } catch (...) {
    return kStatusError;
  }
}
