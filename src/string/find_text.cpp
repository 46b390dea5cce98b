// Plain search. The places where the first character of the text to find could start an
// occurrence are looked for eight units at a time (SSE2, which every x86-64 processor has),
// and only those places are compared in full. Without case, a unit matches every unit that
// lower-cases to the same unit, as _wcsnicmp compares them; the units that can stand first
// are found from the inverse of the lower-case table.
#include "string/find_text.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ovwin/crt.h"
#include "ovwin/text.h"

namespace vext {

namespace {

constexpr int kMostUnits = 4;

// Up to four units to look for; none (count 0) when more than four qualify.
struct UnitSet {
  WCHAR units[kMostUnits];
  int count;
};

// The first offset from from up to (not including) end whose unit is in the set, or end.
std::size_t findUnit(const WCHAR* p, std::size_t from, std::size_t end, const UnitSet& set) {
  std::size_t i = from;
#if defined(__SSE2__)
  __m128i wanted[kMostUnits];
  for (int k = 0; k < set.count; ++k)
    wanted[k] = _mm_set1_epi16(static_cast<short>(set.units[k]));
  for (; i + 8 <= end; i += 8) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit = _mm_cmpeq_epi16(chunk, wanted[0]);
    for (int k = 1; k < set.count; ++k)
      hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chunk, wanted[k]));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0)
      return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
  }
#endif
  for (; i < end; ++i) {
    for (int k = 0; k < set.count; ++k) {
      if (p[i] == set.units[k]) return i;
    }
  }
  return end;
}

// For every unit that lower-cases to another one: (its lower case, the unit), sorted.
const std::vector<std::pair<WCHAR, WCHAR>>& foldedUnits() {
  static const std::vector<std::pair<WCHAR, WCHAR>> pairs = [] {
    const WCHAR* lower = ovwin::lowerUnitTable();
    std::vector<std::pair<WCHAR, WCHAR>> v;
    for (std::size_t c = 0; c < 0x10000; ++c) {
      if (lower[c] != c) v.emplace_back(lower[c], static_cast<WCHAR>(c));
    }
    std::sort(v.begin(), v.end());
    return v;
  }();
  return pairs;
}

// The units whose lower case is folded: folded itself when it is its own lower case, and
// every unit that lower-cases to it.
UnitSet unitsFoldingTo(WCHAR folded, const WCHAR* lower) {
  UnitSet set{{}, 0};
  auto add = [&set](WCHAR u) {
    if (set.count < 0) return;
    if (set.count == kMostUnits) {
      set.count = -1;
      return;
    }
    set.units[set.count++] = u;
  };
  if (lower[folded] == folded) add(folded);
  const auto& pairs = foldedUnits();
  auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair<WCHAR, WCHAR>(folded, 0));
  for (; it != pairs.end() && it->first == folded; ++it)
    add(it->second);
  if (set.count < 0) set.count = 0;
  return set;
}

// Whether what occurs at where without case, compared as _wcsnicmp compares: equal after
// lower-casing, and equal up to a NUL in both ends the comparison.
bool sameNoCase(const WCHAR* where, std::u16string_view what, const WCHAR* lower) {
  for (std::size_t j = 0; j < what.size(); ++j) {
    const WCHAR x = lower[where[j]];
    if (x != lower[what[j]]) return false;
    if (x == 0) return true;
  }
  return true;
}

std::size_t findNoCase(std::u16string_view where, std::u16string_view what) {
  if (what.empty()) return 0;
  if (what.size() > where.size()) return kTextNotFound;
  const WCHAR* lower = ovwin::lowerUnitTable();
  const std::size_t end = where.size() - what.size() + 1;  // places where what fits
  const UnitSet first = unitsFoldingTo(lower[what[0]], lower);
  for (std::size_t i = 0; i < end; ++i) {
    if (first.count > 0) {
      i = findUnit(where.data(), i, end, first);
      if (i == end) break;
    }
    if (sameNoCase(where.data() + i, what, lower)) return i;
  }
  return kTextNotFound;
}

std::size_t findWithCase(std::u16string_view where, std::u16string_view what) {
  if (what.empty()) return 0;
  if (what.size() > where.size()) return kTextNotFound;
  const std::size_t end = where.size() - what.size() + 1;
  const UnitSet first{{what[0]}, 1};
  const std::size_t rest = (what.size() - 1) * sizeof(WCHAR);
  for (std::size_t i = 0;; ++i) {
    i = findUnit(where.data(), i, end, first);
    if (i == end) return kTextNotFound;
    if (std::memcmp(where.data() + i + 1, what.data() + 1, rest) == 0) return i;
  }
}

// The same without the inverse table, for when there is no memory to make it.
std::size_t findNoCaseUnitByUnit(std::u16string_view where, std::u16string_view what) noexcept {
  if (what.empty()) return 0;
  if (what.size() > where.size()) return kTextNotFound;
  for (std::size_t i = 0; i + what.size() <= where.size(); ++i) {
    if (_wcsnicmp(where.data() + i, what.data(), what.size()) == 0) return i;
  }
  return kTextNotFound;
}

}  // namespace

std::size_t findText(std::u16string_view where, std::u16string_view what,
                     bool ignoreCase) noexcept {
  if (!ignoreCase) return findWithCase(where, what);
  try {
    return findNoCase(where, what);
  } catch (...) {
    return findNoCaseUnitByUnit(where, what);
  }
}

}  // namespace vext
