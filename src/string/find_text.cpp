// Plain search. With case it is the standard library's search; without case the first
// character is folded once and only the places that start with it are compared in full.
#include "string/find_text.h"

#include "ovwin/crt.h"
#include "ovwin/text.h"

namespace vext {

std::size_t findText(std::u16string_view where, std::u16string_view what,
                     bool ignoreCase) noexcept {
  if (!ignoreCase) return where.find(what);
  if (what.empty()) return 0;
  if (what.size() > where.size()) return kTextNotFound;
  const char16_t first = ovwin::lowerUnit(what[0]);
  const std::size_t last = where.size() - what.size();
  for (std::size_t i = 0; i <= last; ++i) {
    if (ovwin::lowerUnit(where[i]) != first) continue;
    if (_wcsnicmp(where.data() + i, what.data(), what.size()) == 0) return i;
  }
  return kTextNotFound;
}

}  // namespace vext
