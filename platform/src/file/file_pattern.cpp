// The matcher runs the pattern as a set of positions over the name, one step per character,
// so a pattern of many stars costs no more than its length times the name's.
#include "ovwin/file_pattern.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/boundary.h"
#include "ovwin/text.h"

namespace ovwin {

FileNamePattern::FileNamePattern(std::u16string_view pattern) {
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
  auto literalFrom = [this](std::size_t from) {
    return std::all_of(tokens_.begin() + static_cast<std::ptrdiff_t>(from), tokens_.end(),
                       [](const Token& t) { return t.kind == Kind::Literal; });
  };
  literals_ = literalFrom(0);
  // A "*" before a "." stops at the last dot, but the literals after it begin with that dot,
  // so whatever the star takes never holds the name's last dot: a plain end of name.
  starThenLiterals_ = !tokens_.empty() &&
                      (tokens_[0].kind == Kind::Star || tokens_[0].kind == Kind::StarToLastDot) &&
                      literalFrom(1);
}

bool FileNamePattern::endsWithLiterals(std::u16string_view name, std::size_t from) const noexcept {
  const std::size_t count = tokens_.size() - from;
  if (name.size() < count) return false;
  const std::size_t offset = name.size() - count;
  for (std::size_t j = 0; j < count; ++j) {
    const char16_t want = tokens_[from + j].upper;
    if (upperUnit(name[offset + j]) != want) return false;
  }
  return true;
}

bool FileNamePattern::matches(std::u16string_view name) const noexcept {
  if (everything_) return true;
  if (literals_) return name.size() == tokens_.size() && endsWithLiterals(name, 0);
  if (starThenLiterals_) return endsWithLiterals(name, 1);
  // Positions in the pattern reachable after the characters read so far: on the stack for
  // any pattern a file name can be matched with, from the heap beyond that.
  constexpr std::size_t kOnStack = 256;
  const std::size_t size = tokens_.size() + 1;
  if (size <= kOnStack) {
    unsigned char current[kOnStack];
    unsigned char next[kOnStack];
    return run(name, current, next);
  }
  std::unique_ptr<unsigned char[]> current(new (std::nothrow) unsigned char[size]);
  std::unique_ptr<unsigned char[]> next(new (std::nothrow) unsigned char[size]);
  return current && next && run(name, current.get(), next.get());
}

bool FileNamePattern::run(std::u16string_view name, unsigned char* current,
                          unsigned char* next) const noexcept {
  const std::size_t m = tokens_.size();
  const std::size_t n = name.size();
  const std::size_t lastDot = name.rfind(u'.');

  auto close = [&](unsigned char* set, std::size_t i) {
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

  std::fill(current, current + m + 1, 0);
  current[0] = 1;
  close(current, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = name[i];
    const char16_t upper = upperUnit(c);
    std::fill(next, next + m + 1, 0);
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
    if (!any) return false;
    close(next, i + 1);
    std::swap(current, next);
  }
  return current[m] != 0;
}

bool fileNameMatches(std::u16string_view pattern, std::u16string_view name) noexcept {
  return detail::guardedQuietly(false, [&] { return FileNamePattern(pattern).matches(name); });
}

}  // namespace ovwin
