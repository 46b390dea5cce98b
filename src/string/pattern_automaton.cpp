// The search without backtracking, for code without back-references. The code becomes a
// small program of one-character steps, choices and marks, which runs over the text once,
// all ways at the same time (a thread per way, at most one per step of the program and per
// position, kept in the order in which backtracking would try them). So it finds the match
// that backtracking finds, in time bounded by the program's length times the text's.
//
// The group offsets are what backtracking leaves: each mark's offset where it passed the mark
// last. When the match passes a mark, that is where the match passed it (nothing tried
// before it passes the mark later). Otherwise (no match, or a "*" of a mark left at the end
// of the text) it is the last start before the match, or of the search, from which the mark
// can be reached, and there the way that backtracking tries last; which is the way tried
// first when every choice is tried the other way round: one more run of the program, from
// that start, with the choices reversed. A mark that nothing reaches keeps its offset.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "string/pattern.h"
#include "string/pattern_code.h"

namespace vext::pattern_detail {

namespace {

enum class Op : std::uint8_t {
  Unit,        // one character that the item matches
  Possessive,  // the item once when it matches here (never given back), else nothing
  Split,       // both ways: first, then other
  Jump,        // on at first
  Mark,        // records the position in a group slot
  AtStart,     // only at the beginning of the text
  AtEnd,       // only at the end of the text
  Match,
};

struct Instruction {
  Op op = Op::Match;
  std::uint16_t item = 0;   // Unit, Possessive: the one-character item in the code
  std::uint16_t first = 0;  // Split, Jump
  std::uint16_t other = 0;  // Split
  std::uint8_t slot = 0;    // Mark: 0-8 the starts of groups 1-9, 9-17 their ends
  bool beforeEnd = false;   // Mark: passed only before the end of the text ("*" of a mark)
};

constexpr int kSlots = 18;
constexpr std::size_t kMostInstructions = 2 * kPatternCodeWords + 2;
constexpr std::int32_t kUnset = -1;

Instruction program[kMostInstructions];
std::size_t programSize = 0;

// A way through the program: where it stands, where it started and the marks it passed.
struct Thread {
  std::uint16_t pc;
  bool target;  // a run towards one mark: this way reached it
  std::int32_t start;
  std::int32_t slots[kSlots];
};

// The threads at one position, in order, each step of the program at most once.
struct ThreadList {
  Thread threads[kMostInstructions];
  std::size_t count = 0;
  std::uint64_t stamp = 0;  // the steps taken in this list carry this stamp
};

ThreadList lists[2];
std::uint64_t taken[kMostInstructions];
std::uint64_t stampCount = 0;

void emit(const Instruction& instruction) noexcept {
  program[programSize++] = instruction;
}

// The runs of the program over one text.
class Runner {
 public:
  Runner(const WCHAR* text, std::size_t length, bool ignoreCase) noexcept
      : text_(text), length_(length), ignoreCase_(ignoreCase) {}

  // The leftmost match from from, as backtracking finds it, with the marks it passed and
  // where it ends.
  bool leftmost(std::size_t from, Thread& winner, std::size_t& end) noexcept {
    const std::size_t last = from == length_ ? length_ : length_ - 1;
    ThreadList* now = &lists[0];
    ThreadList* next = &lists[1];
    clear(*now);
    bool matched = false;
    for (std::size_t p = from;; ++p) {
      if (!matched && p <= last) {
        Thread t{};
        t.start = static_cast<std::int32_t>(p);
        std::fill(std::begin(t.slots), std::end(t.slots), kUnset);
        add(*now, 0, p, t, Order::Backtracking, -1);  // tried after every earlier start
      }
      if (now->count == 0 && (matched || p >= last)) break;
      clear(*next);
      for (std::size_t i = 0; i < now->count; ++i) {
        const Thread& t = now->threads[i];
        if (program[t.pc].op == Op::Match) {
          winner = t;
          end = p;
          matched = true;
          break;  // the ways after this one would only have been tried had it failed
        }
        if (consumes(t.pc, p)) add(*next, t.pc + 1, p + 1, t, Order::Backtracking, -1);
      }
      std::swap(now, next);
      if (p == length_) break;
    }
    return matched;
  }

  // For each slot, the last start from from to to from which some way reaches its mark.
  void lastStartsReaching(std::size_t from, std::size_t to, std::int32_t best[kSlots]) noexcept {
    best_ = best;
    ThreadList* now = &lists[0];
    ThreadList* next = &lists[1];
    clear(*now);
    for (std::size_t p = from;; ++p) {
      // A later start is put first: of two ways at one step and position, the one kept is
      // the one that started last.
      clear(*next);
      if (p <= to) addStart(*next, p);
      for (std::size_t i = 0; i < now->count; ++i) {
        const Thread& t = now->threads[i];
        if (consumes(t.pc, p - 1)) add(*next, t.pc + 1, p, t, Order::Reaching, -1);
      }
      std::swap(now, next);
      if (p == length_ || (now->count == 0 && p >= to)) break;
    }
    best_ = nullptr;
  }

  // Where the way that backtracking tries last from start passes the mark of slot, or kUnset.
  std::int32_t lastPassing(int slot, std::size_t start) noexcept {
    ThreadList* now = &lists[0];
    ThreadList* next = &lists[1];
    clear(*now);
    Thread t{};
    t.start = static_cast<std::int32_t>(start);
    add(*now, 0, start, t, Order::Reversed, slot);
    std::int32_t found = kUnset;
    for (std::size_t p = start; now->count > 0; ++p) {
      clear(*next);
      for (std::size_t i = 0; i < now->count; ++i) {
        const Thread& u = now->threads[i];
        if (u.target) {
          found = static_cast<std::int32_t>(p);
          break;
        }
        if (consumes(u.pc, p)) add(*next, u.pc + 1, p + 1, u, Order::Reversed, slot);
      }
      std::swap(now, next);
      if (p == length_) break;
    }
    return found;
  }

 private:
  enum class Order { Backtracking, Reversed, Reaching };

  void clear(ThreadList& list) noexcept {
    list.count = 0;
    list.stamp = ++stampCount;
  }

  // Whether the thread's step takes the character at p (its list holds only such steps).
  bool consumes(std::uint16_t pc, std::size_t p) const noexcept {
    const Instruction& in = program[pc];
    if (in.op == Op::Possessive) return true;  // it is in the list only because it matched
    return in.op == Op::Unit && p < length_ && unitMatches(in.item, text_[p], ignoreCase_);
  }

  void addStart(ThreadList& list, std::size_t p) noexcept {
    Thread t{};
    t.start = static_cast<std::int32_t>(p);
    add(list, 0, p, t, Order::Reaching, -1);
  }

  // Follows the steps that take no character from pc at p, in the order of the run, and puts
  // each way that ends at a step taking one (or at the match) into the list.
  void add(ThreadList& list, std::uint16_t pc, std::size_t p, const Thread& t, Order order,
           int target) noexcept {
    if (taken[pc] == list.stamp) return;
    taken[pc] = list.stamp;
    const Instruction& in = program[pc];
    switch (in.op) {
      case Op::Jump:
        add(list, in.first, p, t, order, target);
        return;
      case Op::Split:
        if (order == Order::Reversed) {
          add(list, in.other, p, t, order, target);
          add(list, in.first, p, t, order, target);
        } else {
          add(list, in.first, p, t, order, target);
          add(list, in.other, p, t, order, target);
        }
        return;
      case Op::Mark: {
        const bool passes = !in.beforeEnd || p < length_;
        if (order == Order::Reaching && passes) {
          best_[in.slot] = std::max(best_[in.slot], t.start);
        }
        if (order == Order::Reversed && in.slot == target) {
          if (passes) push(list, pc, t, true);
          return;  // a way that passes the mark without writing it never comes back to it
        }
        if (order == Order::Backtracking && passes) {
          Thread marked = t;
          marked.slots[in.slot] = static_cast<std::int32_t>(p);
          add(list, pc + 1, p, marked, order, target);
          return;
        }
        add(list, pc + 1, p, t, order, target);
        return;
      }
      case Op::AtStart:
        if (p == 0) add(list, pc + 1, p, t, order, target);
        return;
      case Op::AtEnd:
        if (p == length_) add(list, pc + 1, p, t, order, target);
        return;
      case Op::Possessive:
        if (p < length_ && unitMatches(in.item, text_[p], ignoreCase_)) {
          push(list, pc, t, false);
        } else {
          add(list, pc + 1, p, t, order, target);
        }
        return;
      case Op::Match:
        if (order == Order::Backtracking) push(list, pc, t, false);
        return;
      case Op::Unit:
        push(list, pc, t, false);
        return;
    }
  }

  void push(ThreadList& list, std::uint16_t pc, const Thread& t, bool target) noexcept {
    Thread& slot = list.threads[list.count++];
    slot = t;
    slot.pc = pc;
    slot.target = target;
  }

  const WCHAR* text_;
  std::size_t length_;
  bool ignoreCase_;
  std::int32_t* best_ = nullptr;
};

std::int32_t& slotOffset(int slot) noexcept {
  return slot < 9 ? groupStart[slot + 1] : groupEnd[slot - 8];
}

}  // namespace

void buildAutomaton() noexcept {
  programSize = 0;
  for (std::size_t pc = 0; patternCode[pc] != kPatStop;) {
    const std::uint16_t repetition = isRepetition(patternCode[pc]) ? patternCode[pc] : 0;
    const std::size_t item = repetition ? pc + 1 : pc;
    const std::uint16_t kind = patternCode[item];
    const auto at = static_cast<std::uint16_t>(item);
    if (isUnitItem(item)) {
      if (repetition == kPatOptional) {
        emit({Op::Possessive, at});
      } else if (repetition) {
        if (repetition == kPatPlus) emit({Op::Unit, at});
        const auto loop = static_cast<std::uint16_t>(programSize);
        emit({Op::Split, 0, static_cast<std::uint16_t>(loop + 1),
              static_cast<std::uint16_t>(loop + 3)});
        emit({Op::Unit, at});
        emit({Op::Jump, 0, loop});
      } else {
        emit({Op::Unit, at});
      }
    } else if (kind == kPatGroupOpen || kind == kPatGroupClose) {
      const int group = patternCode[item + 1];
      Instruction mark{Op::Mark};
      mark.slot = static_cast<std::uint8_t>((kind == kPatGroupClose ? 9 : 0) + group - 1);
      mark.beforeEnd = repetition == kPatStar;
      emit(mark);
    } else if (kind == kPatTextStart) {
      emit({Op::AtStart});
    } else if (kind == kPatTextEnd) {
      emit({Op::AtEnd});
    }
    // Anything else (a back-reference that reads nothing, an empty item) matches the empty
    // string wherever it stands: no step.
    pc = item + itemWords(item) + (repetition ? 1 : 0);
  }
  emit({Op::Match});
}

bool searchByAutomaton(const WCHAR* text, std::size_t length, std::size_t from, bool ignoreCase,
                       std::size_t& start, std::size_t& end) noexcept {
  Runner runner(text, length, ignoreCase);
  Thread winner{};
  std::size_t matchEnd = 0;
  const bool found = runner.leftmost(from, winner, matchEnd);
  bool marks[kSlots] = {};
  for (std::size_t i = 0; i < programSize; ++i) {
    if (program[i].op == Op::Mark) marks[program[i].slot] = true;
  }
  // The last of the starts before the match (or of the whole search) that the marks the
  // match leaves unwritten are looked for from.
  const std::size_t last = from == length ? length : length - 1;
  const std::size_t before = found ? static_cast<std::size_t>(winner.start) : last + 1;
  bool reach = false;
  for (int slot = 0; slot < kSlots; ++slot) {
    reach = reach || (marks[slot] && !(found && winner.slots[slot] != kUnset));
  }
  std::int32_t best[kSlots];
  std::fill(std::begin(best), std::end(best), kUnset);
  if (reach && before > from) runner.lastStartsReaching(from, before - 1, best);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!marks[slot]) continue;
    std::int32_t offset = kUnset;
    if (found && winner.slots[slot] != kUnset) {
      offset = winner.slots[slot];
    } else if (best[slot] != kUnset) {
      offset = runner.lastPassing(slot, static_cast<std::size_t>(best[slot]));
    }
    if (offset != kUnset) slotOffset(slot) = offset;
  }
  if (!found) return false;
  start = static_cast<std::size_t>(winner.start);
  end = matchEnd;
  return true;
}

}  // namespace vext::pattern_detail
