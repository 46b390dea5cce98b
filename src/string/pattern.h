// The pattern engine behind VEXT-STR-FIND and VEXT-STR-REPLACE: a pattern text compiles into
// a short sequence of 16-bit code words, which a backtracking matcher runs against a text.
// Everything lives in fixed module-wide storage: one compiled pattern, one set of group
// offsets and one group text buffer, used between two host calls on the host's one thread.
// docs/patterns.md describes the pattern language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ovwin/types.h"

namespace vext {

// Code words. Items: kPatChar c; kPatTextStart; kPatTextEnd; kPatAny; kPatClass and
// kPatNotClass with a count word (1 + member words) and the members, each a character or
// kPatRange low high; kPatStar, kPatPlus and kPatOptional wrapping one item followed by
// kPatStop; kPatGroupOpen n; kPatGroupClose n; kPatBackRef n; and kPatStop at the end.
inline constexpr std::uint16_t kPatChar = 1;
inline constexpr std::uint16_t kPatTextStart = 2;
inline constexpr std::uint16_t kPatTextEnd = 3;
inline constexpr std::uint16_t kPatAny = 4;
inline constexpr std::uint16_t kPatClass = 5;
inline constexpr std::uint16_t kPatNotClass = 6;
inline constexpr std::uint16_t kPatStar = 7;
inline constexpr std::uint16_t kPatPlus = 8;
inline constexpr std::uint16_t kPatOptional = 9;
inline constexpr std::uint16_t kPatRange = 10;
inline constexpr std::uint16_t kPatGroupOpen = 11;
inline constexpr std::uint16_t kPatGroupClose = 12;
inline constexpr std::uint16_t kPatBackRef = 13;
inline constexpr std::uint16_t kPatStop = 14;

inline constexpr std::size_t kPatternCodeWords = 255;
inline constexpr std::size_t kGroupSlots = 10;  // group 0 (always empty) and groups 1 to 9
inline constexpr std::size_t kGroupTextSize = 256;

extern std::uint16_t patternCode[kPatternCodeWords];
extern std::int32_t groupStart[kGroupSlots];
extern std::int32_t groupEnd[kGroupSlots];
extern WCHAR groupTextBuffer[kGroupTextSize];

// Compiles a terminated pattern into patternCode and clears the group offsets. 0 when the
// pattern is valid; 1 when it is not, including a pattern whose code would need more than
// the 255 words. After a 1 nothing matches until the next valid compilation.
int compilePattern(const WCHAR* pattern) noexcept;

// Searches text from the position from (inside text, up to its terminator) for the leftmost
// match of the compiled pattern. 1 with *start and *end set to the match's offsets from the
// beginning of text (end - start may be 0); 0 when there is none, *start and *end untouched.
int matchPattern(const WCHAR* text, const WCHAR* from, std::int32_t* start, std::int32_t* end,
                 bool ignoreCase) noexcept;

// matchPattern for a caller that knows the text's length (no terminator inside it) and
// starts the search at offset from; saves measuring the text on every call of a loop.
int matchPatternSized(const WCHAR* text, std::size_t length, std::size_t from, std::int32_t* start,
                      std::int32_t* end, bool ignoreCase) noexcept;

// Whether a matchPattern call since the last compilation stopped at the user's break (it then
// answered 0).
bool patternSearchStopped() noexcept;

// For n below 1, text itself. Otherwise groupTextBuffer, cleared, holding the text of group n
// in the last match of text: at most its first 255 characters, and empty for a group outside
// 1 to 9 or whose recorded offsets do not span a piece of text.
const WCHAR* groupText(const WCHAR* text, int n) noexcept;

// The whole text of group n in the last match of a text of that length, with no limit: for
// n below 1 the whole text, empty as groupText is empty.
std::u16string_view groupSpan(const WCHAR* text, std::size_t length, int n) noexcept;

}  // namespace vext
