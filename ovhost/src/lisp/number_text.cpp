// Numbers as text, read in the C locale whatever locale the host has set.
#include "number_text.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <limits>
#include <string>

namespace ovhost::lisp {

namespace {

bool isDigit(char16_t c) noexcept {
  return c >= u'0' && c <= u'9';
}

// Created on first use and kept for the life of the process. It is null if newlocale fails, and
// realOfText then falls back to plain strtod.
locale_t cLocale() noexcept {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

}  // namespace

// Digits on both sides of the point are counted together, so "5." and ".5" are accepted in full,
// while "+" and "." give 0.
std::size_t realPrefixLength(std::u16string_view s) noexcept {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i]))
    ++i, ++digits;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && isDigit(s[i]))
      ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    // The exponent counts only when a digit follows: "2e+3" gives 4, but "2e+" gives 1.
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
    if (j < s.size() && isDigit(s[j])) {
      while (j < s.size() && isDigit(s[j]))
        ++j;
      i = j;
    }
  }
  return i;
}

double realOfText(std::u16string_view text) noexcept {
  std::string ascii;
  ascii.reserve(text.size());
  // Narrowing loses nothing, as accepted text holds only ASCII digits, signs, a point and e or E.
  for (char16_t c : text)
    ascii.push_back(static_cast<char>(c));
  const locale_t c = cLocale();
  if (!c) return std::strtod(ascii.c_str(), nullptr);
  return strtod_l(ascii.c_str(), nullptr, c);
}

NumberToken parseNumberToken(std::u16string_view token, std::int32_t& integer, double& real) {
  if (token.empty() || realPrefixLength(token) != token.size()) return NumberToken::NotANumber;
  bool plain = true;  // only sign and digits
  for (char16_t c : token) {
    if (!isDigit(c) && c != u'+' && c != u'-') plain = false;
  }
  if (plain) {
    const bool negative = token[0] == u'-';
    std::int64_t magnitude = 0;
    bool fits = true;
    for (char16_t c : token) {
      if (!isDigit(c)) continue;
      magnitude = magnitude * 10 + (c - u'0');
      // Stops before a long run of digits can overflow 64 bits. 2^31 itself passes, because
      // -2147483648 is a valid integer; without the minus sign it fails the range test below and
      // is read as a real.
      if (magnitude > std::int64_t{1} << 31) {
        fits = false;
        break;
      }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (fits && value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
      integer = static_cast<std::int32_t>(value);
      return NumberToken::Integer;
    }
  }
  real = realOfText(token);
  // "1e999" becomes infinite and is reported as out of range.
  return std::isinf(real) ? NumberToken::OutOfRange : NumberToken::Real;
}

}  // namespace ovhost::lisp
