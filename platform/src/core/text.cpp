// UTF conversions, on ICU's encoding rules, and case mapping of single UTF-16 units.
#include "ovwin/text.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace ovwin {

namespace {

// Converts between UTF-8 and UTF-16 and compares or folds text one UTF-16 unit at a time. Both
// converters copy ASCII runs directly and decode the rest character by character, with this
// replacement character standing in for malformed input, so bad text never stops a conversion.
// fromUtf8 relies on firstCharacter to say how many bytes to drop and on appendCharacter to write
// the result.
constexpr UChar32 kReplacement = 0xFFFD;

}  // namespace

// Sets length to 0 only for empty text, so a caller that drops length bytes each time always moves
// on. For the bytes E2 82 41 three calls give U+FFFD, U+FFFD and 'A'.
char32_t firstCharacter(std::string_view text, std::size_t& length) noexcept {
  length = 0;
  if (text.empty()) return 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  UChar32 c = 0;
  U8_NEXT(bytes, length, text.size(), c);
  if (c < 0) {
    // Not a whole, valid character: only its first byte is taken, so that what follows a
    // bad byte is read again as text of its own.
    length = 1;
    c = kReplacement;
  }
  return static_cast<char32_t>(c);
}

void appendCharacter(std::u16string& out, char32_t c) {
  if (U_IS_BMP(c)) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    // Beyond U+FFFF a character takes two units: U+1F600 becomes D83D DE00.
    out.push_back(U16_LEAD(c));
    out.push_back(U16_TRAIL(c));
  }
}

std::string toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Runs of ASCII, the bulk of paths and INI files, go across unit for byte.
    std::size_t ascii = i;
    while (ascii < text.size() && text[ascii] < 0x80)
      ++ascii;
    if (ascii > i) {
      const std::size_t at = out.size();
      out.resize(at + (ascii - i));
      for (std::size_t k = i; k < ascii; ++k)
        out[at + (k - i)] = static_cast<char>(text[k]);
      i = ascii;
      continue;
    }
    UChar32 c = 0;
    // Advances i by two for a surrogate pair and by one otherwise. An unpaired surrogate comes
    // back as itself, which UTF-8 cannot carry, hence the replacement below.
    U16_NEXT(text.data(), i, text.size(), c);
    if (U_IS_SURROGATE(c)) c = kReplacement;
    char bytes[U8_MAX_LENGTH];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(bytes, n, c);
    out.append(bytes, static_cast<std::size_t>(n));
  }
  return out;
}

std::u16string fromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t ascii = 0;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
      ++ascii;
    if (ascii > 0) {
      const std::size_t at = out.size();
      out.resize(at + ascii);
      for (std::size_t k = 0; k < ascii; ++k)
        out[at + k] = static_cast<char16_t>(text[k]);
      text.remove_prefix(ascii);
      continue;
    }
    std::size_t length = 0;
    appendCharacter(out, firstCharacter(text, length));
    text.remove_prefix(length);
  }
  return out;
}

std::size_t wideLength(const WCHAR* text) noexcept {
  if (!text) return 0;
  std::size_t n = 0;
  while (text[n])
    ++n;
  return n;
}

// Copies at most capacity - 1 units and always ends them with a null: "abcdef" into 5 units leaves
// "abcd". The answer excludes the null.
std::size_t wideCopy(WCHAR* dest, std::size_t capacity, std::u16string_view source) noexcept {
  if (!dest || capacity == 0) return 0;
  std::size_t n = source.size() < capacity - 1 ? source.size() : capacity - 1;
  for (std::size_t i = 0; i < n; ++i)
    dest[i] = source[i];
  dest[n] = 0;
  return n;
}

// Maps one unit to one unit, so text keeps its length and 'ß' stays as it is. Half of a surrogate
// pair has no case of its own and is returned unchanged.
WCHAR upperUnit(WCHAR c) noexcept {
  if (c < 0x80) return asciiUpper(c);
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 u = u_toupper(static_cast<UChar32>(c));
  return u <= 0xFFFF ? static_cast<WCHAR>(u) : c;
}

WCHAR lowerUnit(WCHAR c) noexcept {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c - u'A' + u'a') : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 u = u_tolower(static_cast<UChar32>(c));
  return u <= 0xFFFF ? static_cast<WCHAR>(u) : c;
}

// Folds to upper case, which places '_' after the letters; _wcsicmp folds to lower case and places
// it before them. When one text begins the other, the shorter comes first.
int compareNoCase(std::u16string_view a, std::u16string_view b) noexcept {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const WCHAR x = upperUnit(a[i]);
    const WCHAR y = upperUnit(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace ovwin
