// What the pattern compiler leaves for the matcher beside the code itself: whether the code
// may be run, and which continuations after a repetition may have their failures remembered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "string/pattern.h"

namespace vext::pattern_detail {

// False after a compilation that failed: its partial code is never run.
extern bool codeValid;

// For the code position just after each repetition's kPatStop: the slot under which the
// matcher remembers the positions where the rest of the code failed, or kNoSlot when the
// rest's outcome or its traces could depend on more than the position: when it holds a
// back-reference, a group mark that a back-reference reads, or a group mark inside a "*".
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

}  // namespace vext::pattern_detail
