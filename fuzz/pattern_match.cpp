// Compiles a pattern and searches a text with it: no crash, no read or write outside the
// text or the engine's storage, offsets that lie inside the text, and a search that ends;
// and on short texts the same match and the same group offsets, after a search that finds
// nothing too, as plain backtracking (tests/unit/strings/plain_matcher.h) gives.
//
// Input: one flag byte, then UTF-16 units; a unit 0xFFFF (or the end) ends the pattern and
// the rest is the text. A back-reference makes matching backtrack over every way the
// repetitions before it can split the text, which no engine can bound, so with one (or a
// final backslash, which the code holds as a back-reference to group 0) the pattern and the
// text are cut to 16 units; without, the text is cut to 512.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/unit/strings/plain_matcher.h"
#include "string/pattern.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool hasBackReference(const std::u16string& pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'\\') continue;
    if (i + 1 == pattern.size()) return true;
    if (pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') return true;
    ++i;
  }
  return false;
}

struct Offsets {
  std::int32_t start[vext::kGroupSlots];
  std::int32_t end[vext::kGroupSlots];
};

Offsets offsets() {
  Offsets o;
  std::copy(std::begin(vext::groupStart), std::end(vext::groupStart), o.start);
  std::copy(std::begin(vext::groupEnd), std::end(vext::groupEnd), o.end);
  return o;
}

// Plain backtracking from the offsets the search started from finds the same and leaves the
// same offsets. Only short texts: plain backtracking can take long.
void compareWithPlainBacktracking(const std::u16string& text, std::size_t from, bool ignoreCase,
                                  const Offsets& before, int found, std::int32_t start,
                                  std::int32_t end) {
  if (text.size() > 12) return;
  const Offsets after = offsets();
  std::copy(std::begin(before.start), std::end(before.start), vext::groupStart);
  std::copy(std::begin(before.end), std::end(before.end), vext::groupEnd);
  std::int32_t s = -1;
  std::int32_t e = -1;
  require(plain::search(text.c_str(), text.size(), from, ignoreCase, s, e) == (found == 1));
  if (found) require(s == start && e == end);
  require(std::equal(std::begin(vext::groupStart), std::end(vext::groupStart), after.start));
  require(std::equal(std::begin(vext::groupEnd), std::end(vext::groupEnd), after.end));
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
  const Offsets before = offsets();
  const int found = vext::matchPattern(text.c_str(), text.c_str() + from, &start, &end, ignoreCase);
  if (valid == 1) {
    require(found == 0);
    return 0;
  }
  if (!found) {
    require(start == -1 && end == -1);
    compareWithPlainBacktracking(text, from, ignoreCase, before, found, start, end);
    return 0;
  }
  require(static_cast<std::size_t>(start) >= from && start <= end);
  require(static_cast<std::size_t>(end) <= text.size());
  compareWithPlainBacktracking(text, from, ignoreCase, before, found, start, end);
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
  // The same search again through the sized call, from the offsets the first one left,
  // finds the same match and agrees with plain backtracking again.
  const Offsets again = offsets();
  std::int32_t s2 = -1;
  std::int32_t e2 = -1;
  const int found2 = vext::matchPatternSized(text.c_str(), text.size(), from, &s2, &e2, ignoreCase);
  require(found2 == 1 && s2 == start && e2 == end);
  compareWithPlainBacktracking(text, from, ignoreCase, again, found2, s2, e2);
  return 0;
}
