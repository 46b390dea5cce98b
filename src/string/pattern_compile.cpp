// The pattern compiler: pattern text to code words, in the module-wide code array. A pattern
// that does not fit the 255 words is refused rather than left without its final kPatStop.
#include <algorithm>
#include <cstring>

#include "string/pattern.h"
#include "string/pattern_code.h"

namespace vext {

std::uint16_t patternCode[kPatternCodeWords];
std::int32_t groupStart[kGroupSlots];
std::int32_t groupEnd[kGroupSlots];

namespace pattern_detail {
bool codeValid = false;
bool searchStopped = false;
bool backReferences = false;
std::uint8_t memoSlot[kPatternCodeWords];
std::size_t memoSlotCount = 0;
}  // namespace pattern_detail

namespace {

using namespace pattern_detail;

constexpr int kValid = 0;
constexpr int kInvalid = 1;
constexpr int kMaxGroups = 9;

class Compiler {
 public:
  explicit Compiler(const WCHAR* pattern) noexcept : p_(pattern) {}

  bool run() noexcept {
    while (*p_) {
      if (!element()) return false;
    }
    return put(kPatStop) && openCount_ == 0;
  }

  // The number of groups the pattern opened.
  int groups() const noexcept { return openedCount_; }

 private:
  // What the element before the current one compiled to, for a repetition operator.
  enum class Last { Nothing, TextStart, Repetition, Item };

  bool put(std::uint16_t word) noexcept {
    if (used_ >= kPatternCodeWords) return false;
    patternCode[used_++] = word;
    return true;
  }

  bool put(std::uint16_t code, std::uint16_t operand) noexcept { return put(code) && put(operand); }

  bool element() noexcept {
    const WCHAR c = *p_;
    if (c == u'*' || c == u'+' || c == u'-') {
      ++p_;
      return repetition(c == u'*' ? kPatStar : c == u'+' ? kPatPlus : kPatOptional);
    }
    itemStart_ = used_;
    last_ = Last::Item;
    switch (c) {
      case u'.':
        ++p_;
        return put(kPatAny);
      case u'^':
        ++p_;
        if (used_ != 0) return true;  // skipped: anchors only as the very first item
        last_ = Last::TextStart;
        return put(kPatTextStart);
      case u'$':
        ++p_;
        return *p_ ? true : put(kPatTextEnd);  // anchors only as the last character
      case u'[':
        ++p_;
        return charClass();
      case u'\\':
        ++p_;
        return escape();
      default:
        ++p_;
        return put(kPatChar, c);
    }
  }

  bool escape() noexcept {
    const WCHAR c = *p_;
    if (c == 0) return put(kPatBackRef, 0);  // a final backslash: the empty group 0
    ++p_;
    switch (c) {
      case u'(':
        if (openedCount_ == kMaxGroups) return false;
        open_[openCount_++] = static_cast<std::uint16_t>(++openedCount_);
        return put(kPatGroupOpen, static_cast<std::uint16_t>(openedCount_));
      case u')':
        if (openCount_ == 0) return false;
        return put(kPatGroupClose, open_[--openCount_]);
      case u'b':
        return put(kPatChar, 0x0008);
      case u'r':
        return put(kPatChar, 0x000D);
      case u't':
        return put(kPatChar, 0x0009);
      default:
        if (c >= u'1' && c <= u'9') return put(kPatBackRef, static_cast<std::uint16_t>(c - u'0'));
        return put(kPatChar, c);
    }
  }

  // Wraps the item compiled for the element before the operator: code, item, kPatStop.
  bool repetition(std::uint16_t code) noexcept {
    if (used_ == 0 || last_ == Last::TextStart || last_ == Last::Repetition) return false;
    if (used_ + 2 > kPatternCodeWords) return false;
    std::memmove(&patternCode[itemStart_ + 1], &patternCode[itemStart_],
                 (used_ - itemStart_) * sizeof(std::uint16_t));
    patternCode[itemStart_] = code;
    ++used_;
    patternCode[used_++] = kPatStop;
    last_ = Last::Repetition;
    return true;
  }

  struct Member {
    WCHAR low;
    WCHAR high;
    bool range;
  };

  // After the "[": members up to "]", then the words. A member equal to the word kPatRange
  // is written as a range of itself, so the matcher never mistakes it for a range's code.
  // A "-" right after a range is a member: it has no single character to start a range from.
  bool charClass() noexcept {
    bool negated = false;
    if (*p_ == u'^') {
      negated = true;
      ++p_;
    }
    Member members[kPatternCodeWords];
    std::size_t count = 0;
    auto add = [&](Member m) {
      if (count == kPatternCodeWords) return false;
      members[count++] = m;
      return true;
    };
    for (;;) {
      const WCHAR c = *p_;
      if (c == 0) return false;
      if (c == u']') {
        ++p_;
        break;
      }
      if (c == u'\\') {
        if (p_[1] == 0) return false;
        if (!add({p_[1], p_[1], false})) return false;
        p_ += 2;
        continue;
      }
      if (c == u'-' && count > 0 && !members[count - 1].range && p_[1] != u']' && p_[1] != 0) {
        members[count - 1].high = p_[1];
        members[count - 1].range = true;
        p_ += 2;
        continue;
      }
      if (!add({c, c, false})) return false;
      ++p_;
    }
    std::size_t words = 0;
    for (std::size_t i = 0; i < count; ++i) {
      words += (members[i].range || members[i].low == kPatRange) ? 3 : 1;
    }
    if (used_ + 2 + words > kPatternCodeWords) return false;
    put(negated ? kPatNotClass : kPatClass, static_cast<std::uint16_t>(1 + words));
    for (std::size_t i = 0; i < count; ++i) {
      const Member& m = members[i];
      if (m.range || m.low == kPatRange) {
        put(kPatRange);
        put(m.low);
        put(m.high);
      } else {
        put(m.low);
      }
    }
    return true;
  }

  const WCHAR* p_;
  std::size_t used_ = 0;
  std::size_t itemStart_ = 0;
  Last last_ = Last::Nothing;
  std::uint16_t open_[kMaxGroups] = {};
  int openCount_ = 0;
  int openedCount_ = 0;
};

// Notes whether the code reads a group back, and gives a slot to every continuation after a
// repetition that holds no group mark and no such back-reference: what happens there
// depends on the position alone and writes no group offset, so a failure there may be
// remembered and skipped without anyone noticing.
void assignMemoSlots(int groups) noexcept {
  std::fill(std::begin(memoSlot), std::end(memoSlot), kNoSlot);
  memoSlotCount = 0;
  backReferences = false;
  std::size_t starts[kPatternCodeWords];
  std::size_t count = 0;
  for (std::size_t pc = 0; patternCode[pc] != kPatStop;) {
    starts[count++] = pc;
    const std::size_t item = isRepetition(patternCode[pc]) ? pc + 1 : pc;
    if (patternCode[item] == kPatBackRef && patternCode[item + 1] >= 1 &&
        patternCode[item + 1] <= groups) {
      backReferences = true;
    }
    pc = item + itemWords(item) + (item == pc ? 0 : 1);
  }
  bool clean = true;  // the code from the current element on, back to front
  for (std::size_t i = count; i-- > 0;) {
    const std::size_t pc = starts[i];
    const bool repeated = isRepetition(patternCode[pc]);
    const std::size_t item = repeated ? pc + 1 : pc;
    if (repeated && clean) {
      memoSlot[item + itemWords(item) + 1] = static_cast<std::uint8_t>(memoSlotCount++);
    }
    const std::uint16_t kind = patternCode[item];
    if (kind == kPatGroupOpen || kind == kPatGroupClose ||
        (kind == kPatBackRef && patternCode[item + 1] >= 1 && patternCode[item + 1] <= groups)) {
      clean = false;
    }
  }
}

}  // namespace

int compilePattern(const WCHAR* pattern) noexcept {
  std::fill(std::begin(groupStart), std::end(groupStart), 0);
  std::fill(std::begin(groupEnd), std::end(groupEnd), 0);
  codeValid = false;
  searchStopped = false;
  memoSlotCount = 0;
  Compiler compiler(pattern ? pattern : u"");
  if (!compiler.run()) return kInvalid;
  assignMemoSlots(compiler.groups());
  if (!backReferences) buildAutomaton();
  codeValid = true;
  return kValid;
}

}  // namespace vext
