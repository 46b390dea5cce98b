// Replacing occurrences of a text or of a pattern, for VEXT-STR-REPLACE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ovwin/types.h"

namespace vext {

// The working buffer starts at this size and grows when a result needs more.
inline constexpr std::size_t kReplaceBufferSize = 16384;

// text with at most count occurrences of findWhat (all when count is 0) replaced, left to
// right and never overlapping. In pattern mode findWhat is a pattern and a backslash and a
// digit in the replacement insert that group's text (0: the whole text); an invalid pattern
// or an empty findWhat leaves text as it is. A match of length 0 inserts the replacement,
// copies the one character it stands before and goes on after it. Null texts read as empty.
std::u16string replaceText(const WCHAR* findWhat, const WCHAR* replacement, const WCHAR* text,
                           bool ignoreCase, bool patternMode, std::int32_t count);

}  // namespace vext
