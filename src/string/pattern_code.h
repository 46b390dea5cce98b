// What the pattern compiler leaves for the matchers beside the code itself: whether the code
// may be run, whether it reads groups back, which continuations after a repetition may have
// their failures remembered, and the automaton that searches code without back-references.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ovwin/crt.h"
#include "string/pattern.h"

namespace vext::pattern_detail {

// False after a compilation that failed: its partial code is never run.
extern bool codeValid;

// Whether a search since the last compilation stopped at the user's break.
extern bool searchStopped;

// Whether the code holds a back-reference to a group that the pattern has. Any other
// back-reference (group 0, which a final backslash makes, or a group the pattern lacks)
// reads offsets that nothing writes and always matches the empty string.
extern bool backReferences;

// For the code position just after each repetition's kPatStop: the slot under which the
// backtracking matcher remembers the positions where the rest of the code failed, or
// kNoSlot. Only a rest without group marks and without back-references has one: its outcome
// depends on the position alone, and skipping it skips no write of a group offset.
inline constexpr std::uint8_t kNoSlot = 0xFF;
extern std::uint8_t memoSlot[kPatternCodeWords];
extern std::size_t memoSlotCount;

// Words of the single item at pc (not a repetition): 0 for the empty item, which is the
// wrapping repetition's own kPatStop.
inline std::size_t itemWords(std::size_t pc) noexcept {
  switch (patternCode[pc]) {
    case kPatChar:
    case kPatGroupOpen:
    case kPatGroupClose:
    case kPatBackRef:
      return 2;
    case kPatTextStart:
    case kPatTextEnd:
    case kPatAny:
      return 1;
    case kPatClass:
    case kPatNotClass:
      return 1 + (patternCode[pc + 1] & 0xFFu);
    default:
      return 0;
  }
}

inline bool isRepetition(std::uint16_t word) noexcept {
  return word == kPatStar || word == kPatPlus || word == kPatOptional;
}

// Whether the item at pc takes exactly one character: a character, ".", a list.
inline bool isUnitItem(std::size_t pc) noexcept {
  const std::uint16_t kind = patternCode[pc];
  return kind == kPatChar || kind == kPatAny || kind == kPatClass || kind == kPatNotClass;
}

inline WCHAR upperOne(WCHAR c) noexcept {
  return static_cast<WCHAR>(
      reinterpret_cast<std::uintptr_t>(CharUpperW(reinterpret_cast<LPWSTR>(std::uintptr_t{c}))));
}

// Whether the one-character item at pc matches the character c (never the terminator):
// characters compare each upper-cased on its own with ignoreCase, lists by code unit.
inline bool unitMatches(std::size_t pc, WCHAR c, bool ignoreCase) noexcept {
  switch (patternCode[pc]) {
    case kPatChar: {
      const WCHAR want = patternCode[pc + 1];
      return c == want || (ignoreCase && upperOne(c) == upperOne(want));
    }
    case kPatAny:
      return true;
    case kPatClass:
    case kPatNotClass: {
      const std::size_t endPc = pc + 1 + (patternCode[pc + 1] & 0xFFu);
      bool member = false;
      for (std::size_t i = pc + 2; i < endPc && !member;) {
        if (patternCode[i] == kPatRange) {
          member = c >= patternCode[i + 1] && c <= patternCode[i + 2];
          i += 3;
        } else {
          member = c == patternCode[i];
          ++i;
        }
      }
      return member == (patternCode[pc] == kPatClass);
    }
    default:
      return false;
  }
}

// Prepares the automaton for the code just compiled (when it has no back-references).
void buildAutomaton() noexcept;

// The search without backtracking, for code without back-references: the leftmost match
// from from and its end as the backtracking matcher finds them, and the group offsets as it
// would leave them, after a match or none; in time bounded by the code's length times the
// text's, once for the search and once for each group mark. False when there is no match.
bool searchByAutomaton(const WCHAR* text, std::size_t length, std::size_t from, bool ignoreCase,
                       std::size_t& start, std::size_t& end) noexcept;

}  // namespace vext::pattern_detail
