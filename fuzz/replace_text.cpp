// Replaces a text or a pattern in a text: no crash, no write outside a buffer, a call that
// always ends (matches of length 0 included), and plain replacements that keep the text
// when a text is replaced by itself.
//
// Input: one flag byte, one count byte, then UTF-16 units; units 0xFFFF separate the
// find-what, the replacement and the text. With a back-reference in a pattern the texts
// are cut to 16 units (see pattern_match.cpp); otherwise the text is cut to 512.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "string/replace.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// A back-reference, or a final backslash, which the code holds as a back-reference too.
bool hasBackReference(const std::u16string& pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'\\') continue;
    if (i + 1 == pattern.size()) return true;
    if (pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') return true;
    ++i;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  const int count = data[1] % 8;
  std::u16string parts[3];
  int part = 0;
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) unit = u'a';
    if (unit == 0xFFFF && part < 2) {
      ++part;
      continue;
    }
    parts[part].push_back(unit);
  }
  std::u16string& what = parts[0];
  std::u16string& with = parts[1];
  std::u16string& text = parts[2];
  const bool ignoreCase = flags & 1;
  const bool patternMode = flags & 2;
  if (patternMode && hasBackReference(what)) {
    if (what.size() > 16) what.resize(16);
    if (text.size() > 16) text.resize(16);
  } else if (text.size() > 512) {
    text.resize(512);
  }
  if (with.size() > 64) with.resize(64);

  const std::u16string result =
      vext::replaceText(what.c_str(), with.c_str(), text.c_str(), ignoreCase, patternMode, count);
  if (what.empty()) require(result == text);
  if (!patternMode) {
    require(vext::replaceText(what.c_str(), what.c_str(), text.c_str(), false, false, count) ==
            text);
    if (with.empty()) require(result.size() <= text.size());
  }
  return 0;
}
