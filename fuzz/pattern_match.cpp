// Compiles a pattern and searches a text with it: no crash, no read or write outside the
// text or the engine's storage, offsets that lie inside the text, and a search that ends.
//
// Input: one flag byte, then UTF-16 units; a unit 0xFFFF (or the end) ends the pattern and
// the rest is the text. A back-reference makes matching backtrack over every way the
// repetitions before it can split the text, which no engine can bound, so with one the
// pattern and the text are cut to 16 units; without, the text is cut to 512.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "string/pattern.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool hasBackReference(const std::u16string& pattern) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] == u'\\') {
      if (pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') return true;
      ++i;
    }
  }
  return false;
}

// A final backslash adds a back-reference to group 0, which matches the empty string, so the
// pattern means the same; but a back-reference after every repetition keeps the matcher from
// remembering anything, so the two searches take different paths to what must be the same
// match and the same group offsets. Only short texts: plain backtracking can take long.
void compareWithPlainBacktracking(const std::u16string& pattern, const std::u16string& text,
                                  std::size_t from, bool ignoreCase, int found, std::int32_t start,
                                  std::int32_t end) {
  if (text.size() > 12 || pattern.empty() || pattern.back() == u'$' || pattern.back() == u'\\') {
    return;
  }
  std::int32_t groups[2][vext::kGroupSlots];
  std::copy(std::begin(vext::groupStart), std::end(vext::groupStart), groups[0]);
  std::copy(std::begin(vext::groupEnd), std::end(vext::groupEnd), groups[1]);
  if (vext::compilePattern((pattern + u"\\").c_str()) != 0) return;  // two words too many
  std::int32_t s = -1;
  std::int32_t e = -1;
  require(vext::matchPattern(text.c_str(), text.c_str() + from, &s, &e, ignoreCase) == found);
  if (!found) return;
  require(s == start && e == end);
  require(std::equal(std::begin(vext::groupStart), std::end(vext::groupStart), groups[0]));
  require(std::equal(std::begin(vext::groupEnd), std::end(vext::groupEnd), groups[1]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  std::u16string pattern;
  std::u16string text;
  bool inText = false;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) unit = u'a';  // both are terminated texts
    if (unit == 0xFFFF && !inText) {
      inText = true;
      continue;
    }
    (inText ? text : pattern).push_back(unit);
  }
  if (hasBackReference(pattern)) {
    if (pattern.size() > 16) pattern.resize(16);
    if (text.size() > 16) text.resize(16);
  } else if (text.size() > 512) {
    text.resize(512);
  }

  const int valid = vext::compilePattern(pattern.c_str());
  require(valid == 0 || valid == 1);
  const bool ignoreCase = flags & 1;
  const std::size_t from = text.empty() ? 0 : (flags >> 1) % (text.size() + 1);
  std::int32_t start = -1;
  std::int32_t end = -1;
  const int found = vext::matchPattern(text.c_str(), text.c_str() + from, &start, &end, ignoreCase);
  if (valid == 1) {
    require(found == 0);
    return 0;
  }
  if (!found) {
    require(start == -1 && end == -1);
    compareWithPlainBacktracking(pattern, text, from, ignoreCase, found, start, end);
    return 0;
  }
  require(static_cast<std::size_t>(start) >= from && start <= end);
  require(static_cast<std::size_t>(end) <= text.size());
  for (int n = -1; n <= 10; ++n) {
    const char16_t* g = vext::groupText(text.c_str(), n);
    if (n < 1) {
      require(g == text.c_str());
      continue;
    }
    std::size_t length = 0;
    while (g[length])
      ++length;
    require(length < vext::kGroupTextSize);
    const std::u16string_view span = vext::groupSpan(text.c_str(), text.size(), n);
    require(span.empty() || (span.data() >= text.c_str() &&
                             span.data() + span.size() <= text.c_str() + text.size()));
  }
  // The same search through the sized call finds the same match.
  std::int32_t s2 = -1;
  std::int32_t e2 = -1;
  require(vext::matchPatternSized(text.c_str(), text.size(), from, &s2, &e2, ignoreCase) == 1);
  require(s2 == start && e2 == end);
  compareWithPlainBacktracking(pattern, text, from, ignoreCase, found, start, end);
  return 0;
}
