// Wide text at the POSIX edge: UTF-16 <-> UTF-8 conversion and the few terminated-text
// helpers that the layer, the host and the module share.
#pragma once

#include <string>
#include <string_view>

#include "ovwin/types.h"

namespace ovwin {

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// UTF-8 to UTF-16. An invalid or truncated sequence becomes U+FFFD, one per bad byte.
std::u16string fromUtf8(std::string_view text);

// The character a UTF-8 text begins with, and in length the bytes it takes: U+FFFD and 1
// when the text does not begin with a whole, valid character; 0 and 0 for an empty text.
char32_t firstCharacter(std::string_view text, std::size_t& length) noexcept;

// Appends a character (a code point up to U+10FFFF) as one or two UTF-16 units.
void appendCharacter(std::u16string& out, char32_t c);

// Length of a terminated wide text; 0 for null.
std::size_t wideLength(const WCHAR* text) noexcept;

// The terminated text as a view; empty for null.
inline std::u16string_view wideView(const WCHAR* text) noexcept {
  return text ? std::u16string_view(text, wideLength(text)) : std::u16string_view();
}

// Copies at most capacity - 1 units of source into dest and terminates it; answers the
// number of units copied. Nothing is written when capacity is 0.
std::size_t wideCopy(WCHAR* dest, std::size_t capacity, std::u16string_view source) noexcept;

// Simple ASCII-only case folding, for names that the layer compares without case where
// Unicode rules are not wanted (environment names, hive names).
inline constexpr WCHAR asciiUpper(WCHAR c) noexcept {
  return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - u'a' + u'A') : c;
}

// Unicode simple upper-case mapping of one UTF-16 unit (surrogates map to themselves).
WCHAR upperUnit(WCHAR c) noexcept;

// Unicode simple lower-case mapping of one UTF-16 unit.
WCHAR lowerUnit(WCHAR c) noexcept;

// lowerUnit of every unit, as a table of 65536 entries made on first use.
const WCHAR* lowerUnitTable() noexcept;

// Compares two texts unit by unit after upperUnit; <0, 0, >0.
int compareNoCase(std::u16string_view a, std::u16string_view b) noexcept;

inline bool equalNoCase(std::u16string_view a, std::u16string_view b) noexcept {
  return a.size() == b.size() && compareNoCase(a, b) == 0;
}

}  // namespace ovwin
