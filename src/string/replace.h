// Replacing occurrences of a text or of a pattern, for VEXT-STR-REPLACE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ovwin/types.h"

namespace vext {

// The longest result of VEXT-STR-REPLACE, in characters, unless its text is longer still: a
// replacement never fails for want of room when the result is no longer than the text.
inline constexpr std::size_t kReplaceResultLimit = std::size_t{1} << 24;

// Builds into out (its old content dropped) text with at most count occurrences of findWhat
// (all when count is 0) replaced, left to right and never overlapping. In pattern mode
// findWhat is a pattern and a backslash and a digit in the replacement insert that group's
// text (0: the whole text); an invalid pattern or an empty findWhat leaves text as it is. A
// match of length 0 inserts the replacement, copies the one character it stands before and
// goes on after it. False when the result would be longer than limit characters: out then
// holds the part built so far.
bool replaceInto(std::u16string& out, std::u16string_view findWhat, std::u16string_view replacement,
                 std::u16string_view text, bool ignoreCase, bool patternMode, std::int32_t count,
                 std::size_t limit);

// replaceInto without a limit, for terminated texts (null texts read as empty).
std::u16string replaceText(const WCHAR* findWhat, const WCHAR* replacement, const WCHAR* text,
                           bool ignoreCase, bool patternMode, std::int32_t count);

}  // namespace vext
