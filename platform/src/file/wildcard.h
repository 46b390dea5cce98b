// Search patterns as FindFirstFileW reads them. Before matching, the pattern is translated
// the way the system translates it: "*.*" is "*"; a "*" before a "." stops at a name's last
// dot; every "?" matches one character or nothing at a dot or the end; a "." before "*",
// "?" or the end also matches the end of a name. Letters compare without case.
#pragma once

#include <string_view>
#include <vector>

namespace ovwin::detail {

class SearchPattern {
 public:
  explicit SearchPattern(std::u16string_view pattern);

  bool matches(std::u16string_view name) const;
  // Neither "*" nor "?" in it: it names one entry.
  bool exact() const noexcept { return exact_; }
  bool matchesEverything() const noexcept { return everything_; }

 private:
  enum class Kind : unsigned char { Literal, Star, StarToLastDot, OneOrNone, DotOrEnd };
  struct Token {
    Kind kind;
    char16_t upper;
  };
  std::vector<Token> tokens_;
  bool exact_ = true;
  bool everything_ = false;
};

}  // namespace ovwin::detail
