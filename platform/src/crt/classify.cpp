// Character classes of single UTF-16 units, by their Unicode properties.
#include <unicode/uchar.h>

#include "ovwin/crt.h"

int iswdigit(WCHAR c) noexcept {
  return u_isdigit(c) ? 1 : 0;
}

int iswalpha(WCHAR c) noexcept {
  return u_isalpha(c) ? 1 : 0;
}

int iswspace(WCHAR c) noexcept {
  return u_isUWhiteSpace(c) ? 1 : 0;
}
