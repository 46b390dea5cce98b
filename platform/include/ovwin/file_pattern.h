// Search patterns as FindFirstFileW reads them, for code that matches names itself. Before
// matching, the pattern is translated the way the system translates it: "*.*" is "*"; a "*"
// before a "." stops at a name's last dot; every "?" matches one character, or nothing at a
// dot or at the end; a "." before "*", "?" or the end also matches the end of a name.
// Letters compare without case (ovwin::upperUnit).
#pragma once

#include <string_view>
#include <vector>

namespace ovwin {

class FileNamePattern {
 public:
  explicit FileNamePattern(std::u16string_view pattern);

  bool matches(std::u16string_view name) const noexcept;
  // Neither "*" nor "?" in it: it names one entry.
  bool exact() const noexcept { return exact_; }
  bool matchesEverything() const noexcept { return everything_; }

 private:
  enum class Kind : unsigned char { Literal, Star, StarToLastDot, OneOrNone, DotOrEnd };
  struct Token {
    Kind kind;
    char16_t upper;
  };
  bool run(std::u16string_view name, unsigned char* current, unsigned char* next) const noexcept;
  // The tail of literal tokens from `from` against the end of the name.
  bool endsWithLiterals(std::u16string_view name, std::size_t from) const noexcept;

  std::vector<Token> tokens_;
  bool exact_ = true;
  bool everything_ = false;
  // Literals alone ("a.txt"), or one "*" and literals ("*.txt"): the usual patterns, which
  // compare as texts, without running the pattern.
  bool literals_ = false;
  bool starThenLiterals_ = false;
};

// Whether a name matches a search pattern the way FindFirstFileW matches it.
bool fileNameMatches(std::u16string_view pattern, std::u16string_view name) noexcept;

}  // namespace ovwin
