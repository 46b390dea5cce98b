// Typed wide formatting. A format text and a list of typed values, never C varargs, so a
// format read from a resource file cannot make the program read a value that is not there.
//
// Directives, as the wide functions of Windows read them: %s (wide text), %c, %d and %i,
// %u, %x and %X, %o, %e, %E, %f, %g, %G and %%, with the flags - + space # 0, a width and a
// precision (either may be *), and the size prefixes h, l, ll, I64 and I32. A value of the
// wrong kind prints harmlessly: a number for %s prints in decimal, a text for a number
// prints as text, and a directive without a value prints nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ovwin/types.h"

namespace ovwin {

class FormatArg {
 public:
  enum class Kind : std::uint8_t { Text, Signed, Unsigned, Real };

  FormatArg(const WCHAR* text) noexcept : kind_(Kind::Text), text_(text ? text : u"") {}
  FormatArg(std::u16string_view text) noexcept : kind_(Kind::Text), text_(text) {}
  FormatArg(const std::u16string& text) noexcept : kind_(Kind::Text), text_(text) {}
  FormatArg(short v) noexcept : kind_(Kind::Signed), signed_(v) {}
  FormatArg(int v) noexcept : kind_(Kind::Signed), signed_(v) {}
  FormatArg(long v) noexcept : kind_(Kind::Signed), signed_(v) {}
  FormatArg(long long v) noexcept : kind_(Kind::Signed), signed_(v) {}
  FormatArg(unsigned short v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
  FormatArg(unsigned v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
  FormatArg(unsigned long v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
  FormatArg(unsigned long long v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
  FormatArg(double v) noexcept : kind_(Kind::Real), real_(v) {}
  FormatArg(float v) noexcept : kind_(Kind::Real), real_(v) {}

  Kind kind() const noexcept { return kind_; }
  std::u16string_view text() const noexcept { return text_; }
  long long asSigned() const noexcept;
  unsigned long long asUnsigned() const noexcept;
  double asReal() const noexcept;

 private:
  Kind kind_;
  std::u16string_view text_;
  union {
    long long signed_;
    unsigned long long unsigned_;
    double real_ = 0;
  };
};

// The formatted text.
std::u16string formatString(const WCHAR* format, const FormatArg* args, std::size_t count);

// Writes the formatted text into out, cut to capacity - 1 units and terminated (nothing is
// written when capacity is 0). Answers the length of the whole formatted text, so a result
// of capacity or more means that it was cut.
std::size_t formatTo(WCHAR* out, std::size_t capacity, const WCHAR* format, const FormatArg* args,
                     std::size_t count) noexcept;

template <class... A>
std::u16string formatW(const WCHAR* format, const A&... values) {
  if constexpr (sizeof...(A) == 0) {
    return formatString(format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(values)...};
    return formatString(format, list, sizeof...(A));
  }
}

template <class... A>
std::size_t formatWTo(WCHAR* out, std::size_t capacity, const WCHAR* format, const A&... values) {
  if constexpr (sizeof...(A) == 0) {
    return formatTo(out, capacity, format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(values)...};
    return formatTo(out, capacity, format, list, sizeof...(A));
  }
}

}  // namespace ovwin
