// Wide comparison with and without case, and single-character upper-casing.
#include <cstdint>

#include "ovwin/crt.h"
#include "ovwin/text.h"

namespace {

// Compares null-terminated texts unit by unit and upper-cases text in place. The four comparisons
// share compareUnits, differing only in the fold and the limit, and a null pointer compares as the
// empty text.
const WCHAR* orEmpty(const WCHAR* text) noexcept {
  return text ? text : u"";
}

int sign(WCHAR x, WCHAR y) noexcept {
  // Called only for units that differ, so it has no answer for equality.
  return x < y ? -1 : 1;
}

template <WCHAR (*Fold)(WCHAR)>
int compareUnits(const WCHAR* a, const WCHAR* b, std::size_t count) noexcept {
  a = orEmpty(a);
  b = orEmpty(b);
  for (std::size_t i = 0; i < count; ++i) {
    const WCHAR x = Fold(a[i]);
    const WCHAR y = Fold(b[i]);
    if (x != y) return sign(x, y);
    // Both texts end here. Whole-text comparisons depend on this stop, as their limit is never
    // reached.
    if (x == 0) return 0;
  }
  return 0;
}

WCHAR same(WCHAR c) noexcept {
  return c;
}
WCHAR lower(WCHAR c) noexcept {
  return ovwin::lowerUnit(c);
}

constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

}  // namespace

int wcscmp(const WCHAR* a, const WCHAR* b) noexcept {
  return compareUnits<same>(a, b, kWhole);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count) noexcept {
  return compareUnits<same>(a, b, count);
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) noexcept {
  return compareUnits<lower>(a, b, kWhole);
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count) noexcept {
  return compareUnits<lower>(a, b, count);
}

LPWSTR CharUpperW(LPWSTR text) noexcept {
  const auto bits = reinterpret_cast<std::uintptr_t>(text);
  // A value this small is a character passed in place of a pointer, so it must not be
  // dereferenced; its upper case returns the same way.
  if (bits <= 0xFFFF) {
    const WCHAR upper = ovwin::upperUnit(static_cast<WCHAR>(bits));
    return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(upper));
  }
  for (WCHAR* p = text; *p; ++p)
    *p = ovwin::upperUnit(*p);
  return text;
}
