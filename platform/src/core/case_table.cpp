// The lower-case mapping of every UTF-16 unit in one table, for loops that fold each unit of
// a long text: a table read instead of a call per unit.
#include <array>

#include "ovwin/text.h"

namespace ovwin {

const WCHAR* lowerUnitTable() noexcept {
  static const std::array<WCHAR, 0x10000> table = [] {
    std::array<WCHAR, 0x10000> t{};
    for (std::size_t c = 0; c < t.size(); ++c)
      t[c] = lowerUnit(static_cast<WCHAR>(c));
    return t;
  }();
  return table.data();
}

}  // namespace ovwin
