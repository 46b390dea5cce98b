// The matcher runs the pattern as a set of positions over the name, one step per character,
// so a pattern of many stars costs no more than its length times the name's.
#include "wildcard.h"

#include "ovwin/file.h"
#include "ovwin/text.h"

namespace ovwin::detail {

// Except for the two patterns that match everything, each character becomes one token, chosen by
// looking one character ahead. "a.*" becomes Literal A, DotOrEnd, Star, so it matches "a" as well
// as "a.txt". An empty pattern leaves no tokens and matches only an empty name.
SearchPattern::SearchPattern(std::u16string_view pattern) {
  if (pattern == u"*" || pattern == u"*.*") {
    everything_ = true;
    exact_ = false;
    tokens_.push_back({Kind::Star, 0});
    return;
  }
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    const char16_t next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
    if (c == u'?') {
      tokens_.push_back({Kind::OneOrNone, 0});
      exact_ = false;
    } else if (c == u'*') {
      tokens_.push_back({next == u'.' ? Kind::StarToLastDot : Kind::Star, 0});
      exact_ = false;
    } else if (c == u'.' && (next == u'?' || next == u'*' || next == 0)) {
      tokens_.push_back({Kind::DotOrEnd, 0});
    } else {
      tokens_.push_back({Kind::Literal, upperUnit(c)});
    }
  }
}

bool SearchPattern::matches(std::u16string_view name) const {
  if (everything_) return true;
  const std::size_t m = tokens_.size();
  const std::size_t n = name.size();
  const std::size_t lastDot = name.rfind(u'.');
  // Positions in the pattern reachable after the characters read so far.
  std::vector<unsigned char> current(m + 1, 0);
  std::vector<unsigned char> next(m + 1, 0);

  auto close = [&](std::vector<unsigned char>& set, std::size_t i) {
    for (std::size_t j = 0; j < m; ++j) {
      if (!set[j]) continue;
      switch (tokens_[j].kind) {
        case Kind::Star:
        case Kind::StarToLastDot:
          set[j + 1] = 1;
          break;
        case Kind::OneOrNone:
          if (i == n || name[i] == u'.') set[j + 1] = 1;
          break;
        case Kind::DotOrEnd:
          if (i == n) set[j + 1] = 1;
          break;
        case Kind::Literal:
          break;
      }
    }
  };

  current[0] = 1;
  close(current, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = name[i];
    const char16_t upper = upperUnit(c);
    // After the swap below, next still holds an older set, whose positions must not leak into this
    // step.
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (std::size_t j = 0; j < m; ++j) {
      if (!current[j]) continue;
      const Token& t = tokens_[j];
      switch (t.kind) {
        case Kind::Literal:
          if (t.upper == upper) next[j + 1] = 1, any = true;
          break;
        case Kind::Star:
          next[j] = 1, any = true;
          break;
        case Kind::StarToLastDot:
          // For "*.txt" and "a.b.txt" the last dot is at 3: the star takes "a.b" and drops out
          // there, leaving that dot to the literal. A name without a dot is taken whole.
          if (!(c == u'.' && i == lastDot)) next[j] = 1, any = true;
          break;
        case Kind::OneOrNone:
          if (c != u'.') next[j + 1] = 1, any = true;
          break;
        case Kind::DotOrEnd:
          if (c == u'.') next[j + 1] = 1, any = true;
          break;
      }
    }
    // With no position left, no later character can bring one back.
    if (!any) return false;
    close(next, i + 1);
    current.swap(next);
  }
  return current[m] != 0;
}

}  // namespace ovwin::detail

namespace ovwin {

// Translates the pattern anew at each call; a caller with many names to test can keep one
// SearchPattern instead. An exception, such as a failed allocation, counts as no match.
bool fileNameMatches(std::u16string_view pattern, std::u16string_view name) noexcept {
  try {
    return detail::SearchPattern(pattern).matches(name);
  } catch (...) {
    return false;
  }
}

}  // namespace ovwin
