// The pattern matcher: recursive descent over the compiled code with greedy repetitions that
// give back one character at a time, and the group texts of the last match.
//
// Plain backtracking takes time that grows with the text's length to the power of the
// number of repetitions ('.*.*x' on a text without x). Within one search the matcher keeps
// three kinds of facts to avoid repeating work, none of which changes what it finds or the
// group offsets it leaves:
// - how far a repetition of a one-character item runs from a position, which holds for
//   every later start inside that run;
// - per continuation after a repetition, one range of positions where it failed;
// - past a budget of steps, for code with back-references, the search starts again at the
//   same position and also keeps one bit per continuation and position that failed.
// The last two only for continuations without group marks and back-references (see
// pattern_code.h); a success ends the search, so every continuation that ran out failed.
// Code without back-references that runs past the budget is searched again from the start
// by the automaton (pattern_automaton.cpp), whose time is bounded.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "ov/oved.h"
#include "ovwin/crt.h"
#include "string/pattern.h"
#include "string/pattern_code.h"

namespace vext {

WCHAR groupTextBuffer[kGroupTextSize];

namespace {

using namespace pattern_detail;

// Failed continuations, one bit per (slot, position); fixed storage, so a long text with
// many repetitions remembers only the first positions of each slot's window.
constexpr std::size_t kMemoBits = std::size_t{1} << 21;
std::uint64_t memoBits[kMemoBits / 64];

// What one search learnt about runs and failed ranges, stamped with that search's number so
// that nothing needs clearing between searches. Runs are kept per repetition, ranges per slot.
std::uint64_t searchCount = 0;
std::uint64_t runGeneration[kPatternCodeWords];
std::size_t runFrom[kPatternCodeWords];
std::size_t runEnd[kPatternCodeWords];
std::uint64_t rangeGeneration[kPatternCodeWords];
std::size_t rangeLow[kPatternCodeWords];
std::size_t rangeHigh[kPatternCodeWords];

enum class Outcome { Found, None, OverBudget, Stopped };

class Matcher {
 public:
  Matcher(const WCHAR* text, std::size_t length, bool ignoreCase) noexcept
      : text_(text), length_(length), ignoreCase_(ignoreCase), generation_(++searchCount) {}

  // The leftmost match at or after from; OverBudget when code without back-references ran
  // past the budget, which leaves the group offsets as the attempts so far wrote them.
  Outcome search(std::size_t from, std::size_t& start, std::size_t& end) noexcept {
    const std::size_t last = from == length_ ? length_ : length_ - 1;
    budget_ = 4096 + 64 * (length_ - from + 1);
    // A first item that is a character rules out every start where that character is not.
    const bool literalStart = patternCode[0] == kPatChar && !ignoreCase_;
    const std::u16string_view all(text_, length_);
    std::size_t s = from;
    while (s <= last) {
      if (literalStart) {
        s = all.find(static_cast<WCHAR>(patternCode[1]), s);
        if (s == std::u16string_view::npos || s > last) return Outcome::None;
      }
      if (run(0, s, end)) {
        start = s;
        return Outcome::Found;
      }
      if (aborted_) {
        if (broken_) return Outcome::Stopped;
        if (!backReferences) return Outcome::OverBudget;
        startRemembering(s);  // and the same start again
        continue;
      }
      ++s;
    }
    return Outcome::None;
  }

 private:
  // One item that is not a repetition, at pos; next receives where it ended.
  bool one(std::size_t pc, std::size_t pos, std::size_t& next) noexcept {
    next = pos;
    switch (patternCode[pc]) {
      case kPatChar:
      case kPatAny:
      case kPatClass:
      case kPatNotClass:
        if (pos >= length_ || !unitMatches(pc, text_[pos], ignoreCase_)) return false;
        next = pos + 1;
        return true;
      case kPatTextStart:
        return pos == 0;
      case kPatTextEnd:
        return pos == length_;
      case kPatGroupOpen:
      case kPatGroupClose: {
        const std::uint16_t n = patternCode[pc + 1];
        if (n >= 1 && n < kGroupSlots) {
          (patternCode[pc] == kPatGroupOpen ? groupStart : groupEnd)[n] =
              static_cast<std::int32_t>(pos);
        }
        return true;
      }
      case kPatBackRef:
        return backReference(patternCode[pc + 1], pos, next);
      case kPatStop:  // the empty item of a repetition after a skipped "^" or "$"
        return true;
      default:
        return false;
    }
  }

  // The text the group last captured, again at pos. Offsets that do not span a piece of this
  // text (an end before the start, left by an earlier attempt) capture the empty string.
  bool backReference(std::uint16_t n, std::size_t pos, std::size_t& next) noexcept {
    if (n >= kGroupSlots) return false;
    const std::int32_t s = groupStart[n];
    const std::int32_t e = groupEnd[n];
    if (s < 0 || e <= s || static_cast<std::size_t>(e) > length_) return true;
    const auto count = static_cast<std::size_t>(e - s);
    if (count > length_ - pos) return false;
    const int diff = ignoreCase_ ? _wcsnicmp(text_ + s, text_ + pos, count)
                                 : wcsncmp(text_ + s, text_ + pos, count);
    if (diff != 0) return false;
    next = pos + count;
    return true;
  }

  // Past the budget, code without back-references goes to the automaton; code with them
  // starts remembering, when it has anything to remember.
  bool step() noexcept {
    if (aborted_) return false;
    // Every few thousand steps, the user's break.
    if ((++polls_ & 0xFFF) == 0 && ovedUserBreak()) {
      broken_ = aborted_ = true;
      return false;
    }
    if (remembering_ || ++steps_ <= budget_) return true;
    if (backReferences && memoSlotCount == 0) return true;
    aborted_ = true;
    return false;
  }

  // The code from pc at pos, to its final kPatStop; end receives where the match ended.
  bool run(std::size_t pc, std::size_t pos, std::size_t& end) noexcept {
    for (;;) {
      if (!step()) return false;
      const std::uint16_t word = patternCode[pc];
      if (word == kPatStop) {
        end = pos;
        return true;
      }
      std::size_t next = pos;
      if (!isRepetition(word)) {
        if (!one(pc, pos, next)) return false;
        pos = next;
        pc += itemWords(pc);
        continue;
      }
      const std::size_t item = pc + 1;
      const std::size_t rest = item + itemWords(item) + 1;
      if (word == kPatOptional) {
        if (one(item, pos, next)) pos = next;  // once taken, never given back
        pc = rest;
        continue;
      }
      std::size_t lowest = pos;
      if (word == kPatPlus) {
        if (!one(item, pos, next)) return false;
        lowest = pos = next;
      }
      std::size_t furthest = pos;
      if (!furthestPoint(pc, item, pos, furthest)) return false;
      return runRestFrom(rest, lowest, furthest, end);
    }
  }

  // Where repeating the item from pos stops. An item of one character stops at the first
  // character it does not match, so a start inside a run already measured stops where that
  // run stopped; an item that matched without consuming anything would match there forever,
  // so it ends the repetition.
  bool furthestPoint(std::size_t pc, std::size_t item, std::size_t pos, std::size_t& furthest) {
    const std::uint16_t kind = patternCode[item];
    const bool single = isUnitItem(item);
    const bool known = single && runGeneration[pc] == generation_;
    const std::size_t from = pos;
    std::size_t next = pos;
    if (kind == kPatAny) pos = length_;
    while (pos < length_) {
      if (known && pos >= runFrom[pc] && pos <= runEnd[pc]) {
        pos = runEnd[pc];
        break;
      }
      if (!one(item, pos, next) || next == pos) break;
      if (!step()) return false;
      pos = next;
    }
    if (single) {
      runGeneration[pc] = generation_;
      runFrom[pc] = from;
      runEnd[pc] = pos;
    }
    furthest = pos;
    return true;
  }

  // The rest of the code after a repetition, at furthest, then one character earlier, and so
  // on down to lowest.
  bool runRestFrom(std::size_t rest, std::size_t lowest, std::size_t furthest,
                   std::size_t& end) noexcept {
    for (std::size_t q = furthest;;) {
      std::size_t low = 0;
      if (inFailedRange(rest, q, low)) {
        if (low <= lowest) break;
        q = low - 1;
        continue;
      }
      if (!failedBefore(rest, q)) {
        if (run(rest, q, end)) return true;
        if (aborted_) return false;
        rememberFailure(rest, q);
      }
      if (q == lowest) break;
      --q;
    }
    addFailedRange(rest, lowest, furthest);
    return false;
  }

  // Besides the bits, each slot keeps one range of positions where its continuation failed,
  // which a search over the same run skips at once. Within one search every continuation
  // that ran to its end failed (a success ends the search), so the ranges need no budget.
  bool inFailedRange(std::size_t rest, std::size_t q, std::size_t& low) const noexcept {
    const std::uint8_t slot = memoSlot[rest];
    if (slot == kNoSlot || rangeGeneration[slot] != generation_) return false;
    if (q < rangeLow[slot] || q > rangeHigh[slot]) return false;
    low = rangeLow[slot];
    return true;
  }

  void addFailedRange(std::size_t rest, std::size_t low, std::size_t high) noexcept {
    const std::uint8_t slot = memoSlot[rest];
    if (slot == kNoSlot) return;
    if (rangeGeneration[slot] == generation_ && low <= rangeHigh[slot] + 1 &&
        rangeLow[slot] <= high + 1) {
      rangeLow[slot] = std::min(low, rangeLow[slot]);
      rangeHigh[slot] = std::max(high, rangeHigh[slot]);
      return;
    }
    if (rangeGeneration[slot] == generation_ && high - low < rangeHigh[slot] - rangeLow[slot]) {
      return;  // keeps the wider one
    }
    rangeGeneration[slot] = generation_;
    rangeLow[slot] = low;
    rangeHigh[slot] = high;
  }

  void startRemembering(std::size_t from) noexcept {
    aborted_ = false;
    remembering_ = true;
    memoFrom_ = from;
    memoWindow_ = std::min(length_ - from + 1, kMemoBits / memoSlotCount);
    std::memset(memoBits, 0, (memoSlotCount * memoWindow_ + 63) / 64 * sizeof(std::uint64_t));
  }

  // The bit of a continuation at a position, or false when it has none.
  bool memoIndex(std::size_t rest, std::size_t q, std::size_t& index) const noexcept {
    if (!remembering_ || memoSlot[rest] == kNoSlot || q < memoFrom_) return false;
    if (q - memoFrom_ >= memoWindow_) return false;
    index = memoSlot[rest] * memoWindow_ + (q - memoFrom_);
    return true;
  }

  bool failedBefore(std::size_t rest, std::size_t q) const noexcept {
    std::size_t i = 0;
    return memoIndex(rest, q, i) && (memoBits[i / 64] >> (i % 64) & 1u);
  }

  void rememberFailure(std::size_t rest, std::size_t q) noexcept {
    std::size_t i = 0;
    if (memoIndex(rest, q, i)) memoBits[i / 64] |= std::uint64_t{1} << (i % 64);
  }

  const WCHAR* text_;
  std::size_t length_;
  bool ignoreCase_;
  std::size_t steps_ = 0;
  std::size_t budget_ = 0;
  bool aborted_ = false;
  bool broken_ = false;
  std::uint32_t polls_ = 0;
  bool remembering_ = false;
  std::size_t memoFrom_ = 0;
  std::size_t memoWindow_ = 0;
  std::uint64_t generation_;
};

}  // namespace

int matchPatternSized(const WCHAR* text, std::size_t length, std::size_t from, std::int32_t* start,
                      std::int32_t* end, bool ignoreCase) noexcept {
  if (!codeValid || !text || from > length) return 0;
  // Offsets are 32-bit.
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return 0;
  std::int32_t savedStart[kGroupSlots];
  std::int32_t savedEnd[kGroupSlots];
  std::copy(std::begin(groupStart), std::end(groupStart), savedStart);
  std::copy(std::begin(groupEnd), std::end(groupEnd), savedEnd);
  Matcher matcher(text, length, ignoreCase);
  std::size_t s = 0;
  std::size_t e = 0;
  const Outcome outcome = matcher.search(from, s, e);
  if (outcome == Outcome::Stopped) {
    searchStopped = true;
    return 0;
  }
  if (outcome == Outcome::OverBudget) {
    // From the offsets as the search found them, as if the backtracking had run to its end.
    std::copy(std::begin(savedStart), std::end(savedStart), groupStart);
    std::copy(std::begin(savedEnd), std::end(savedEnd), groupEnd);
    if (!searchByAutomaton(text, length, from, ignoreCase, s, e)) return 0;
  } else if (outcome == Outcome::None) {
    return 0;
  }
  if (start) *start = static_cast<std::int32_t>(s);
  if (end) *end = static_cast<std::int32_t>(e);
  return 1;
}

int matchPattern(const WCHAR* text, const WCHAR* from, std::int32_t* start, std::int32_t* end,
                 bool ignoreCase) noexcept {
  if (!text || !from || from < text) return 0;
  const auto offset = static_cast<std::size_t>(from - text);
  std::size_t length = offset;
  while (text[length])
    ++length;
  return matchPatternSized(text, length, offset, start, end, ignoreCase);
}

bool patternSearchStopped() noexcept {
  return searchStopped;
}

const WCHAR* groupText(const WCHAR* text, int n) noexcept {
  if (n < 1) return text;
  std::fill(std::begin(groupTextBuffer), std::end(groupTextBuffer), u'\0');
  if (!text || n >= static_cast<int>(kGroupSlots)) return groupTextBuffer;
  const std::int32_t s = groupStart[n];
  const std::int32_t e = groupEnd[n];
  if (s < 0 || e <= s) return groupTextBuffer;
  // The offsets may belong to another text; never read past this one's terminator.
  for (std::int32_t i = 0; i < s; ++i) {
    if (!text[i]) return groupTextBuffer;
  }
  const std::size_t most =
      std::min<std::size_t>(static_cast<std::size_t>(e - s), kGroupTextSize - 1);
  for (std::size_t i = 0; i < most && text[s + i]; ++i)
    groupTextBuffer[i] = text[s + i];
  return groupTextBuffer;
}

std::u16string_view groupSpan(const WCHAR* text, std::size_t length, int n) noexcept {
  if (!text) return {};
  if (n < 1) return {text, length};
  if (n >= static_cast<int>(kGroupSlots)) return {};
  const std::int32_t s = groupStart[n];
  const std::int32_t e = groupEnd[n];
  if (s < 0 || e <= s || static_cast<std::size_t>(e) > length) return {};
  return {text + s, static_cast<std::size_t>(e - s)};
}

}  // namespace vext
