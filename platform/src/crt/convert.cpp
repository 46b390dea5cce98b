// Numbers read from wide texts: _wtoi with the digits of every script, _wtof in the C
// locale whatever the process locale is.
#include <unicode/uchar.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>

#include "core/boundary.h"
#include "ovwin/crt.h"

namespace {

const WCHAR* skipSpace(const WCHAR* p) noexcept {
  while (*p && iswspace(*p))
    ++p;
  return p;
}

locale_t cLocale() noexcept {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

int _wtoi(const WCHAR* text) noexcept {
  if (!text) return 0;
  const WCHAR* p = skipSpace(text);
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  // Accumulated as a negative number, whose range holds INT_MIN.
  long long value = 0;
  for (; *p && iswdigit(*p); ++p) {
    value = value * 10 - u_charDigitValue(*p);
    if (value < INT_MIN) value = INT_MIN - 1LL;  // keeps the cut value without overflow
  }
  if (negative) return value < INT_MIN ? INT_MIN : static_cast<int>(value);
  return -value > INT_MAX ? INT_MAX : static_cast<int>(-value);
}

double _wtof(const WCHAR* text) noexcept {
  if (!text) return 0;
  const WCHAR* p = skipSpace(text);
  return ovwin::detail::guardedQuietly(0.0, [&] {
    // A number is ASCII only, so the text is read up to its first unit that is not.
    std::string narrow;
    for (; *p && *p < 0x80; ++p)
      narrow.push_back(static_cast<char>(*p));
    const locale_t c = cLocale();
    return c ? strtod_l(narrow.c_str(), nullptr, c) : std::strtod(narrow.c_str(), nullptr);
  });
}
