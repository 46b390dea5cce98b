// Numbers as text: the number syntax of the reader, and the leading-number scans of atoi
// and atof. Independent of the C locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ovhost::lisp {

enum class NumberToken { NotANumber, Integer, Real, OutOfRange };

// Classifies a whole token: an integer that fits 32 bits, a real (also an integer literal
// beyond 32 bits), a number beyond the range of a double, or not a number (a symbol).
NumberToken parseNumberToken(std::u16string_view token, std::int32_t& integer, double& real);

// The length of the longest prefix that reads as a decimal real: sign, digits, point,
// digits, exponent. 0 when there is none.
std::size_t realPrefixLength(std::u16string_view text) noexcept;

// The value of a text that realPrefixLength accepted in full; may be infinite.
double realOfText(std::u16string_view text) noexcept;

}  // namespace ovhost::lisp
