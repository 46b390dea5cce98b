// Plain search for a text inside another, with or without case; VEXT-STR-FIND and
// VEXT-STR-REPLACE use it outside pattern mode.
#pragma once

#include <cstddef>
#include <string_view>

namespace vext {

inline constexpr std::size_t kTextNotFound = std::u16string_view::npos;

// The offset of the first place where what occurs in where, or kTextNotFound. Without case,
// characters compare as _wcsnicmp compares them. An empty what is found at offset 0.
std::size_t findText(std::u16string_view where, std::u16string_view what, bool ignoreCase) noexcept;

}  // namespace vext
