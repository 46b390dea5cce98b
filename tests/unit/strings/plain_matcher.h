// A second opinion on the pattern matcher: plain recursive backtracking over the compiled
// code, item by item as the pattern language describes it, remembering nothing. It writes
// the group offsets as it passes the marks, in abandoned attempts too, so after any search
// they must equal what the module's matcher leaves. Exponential on purpose: short texts only.
// Shared by the unit tests and the pattern fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ovwin/crt.h"
#include "string/pattern.h"

namespace plain {

struct Text {
  const WCHAR* text;
  std::size_t length;
  bool ignoreCase;
};

// Words of the one item at pc; 0 for the empty item (its repetition's kPatStop).
inline std::size_t itemSize(std::size_t pc) {
  switch (vext::patternCode[pc]) {
    case vext::kPatChar:
    case vext::kPatGroupOpen:
    case vext::kPatGroupClose:
    case vext::kPatBackRef:
      return 2;
    case vext::kPatTextStart:
    case vext::kPatTextEnd:
    case vext::kPatAny:
      return 1;
    case vext::kPatClass:
    case vext::kPatNotClass:
      return 1 + (vext::patternCode[pc + 1] & 0xFF);
    default:
      return 0;
  }
}

inline WCHAR upper(WCHAR c) {
  return static_cast<WCHAR>(
      reinterpret_cast<std::uintptr_t>(CharUpperW(reinterpret_cast<LPWSTR>(std::uintptr_t{c}))));
}

inline bool member(std::size_t pc, WCHAR c) {
  const std::size_t end = pc + 1 + (vext::patternCode[pc + 1] & 0xFF);
  for (std::size_t i = pc + 2; i < end;) {
    if (vext::patternCode[i] == vext::kPatRange) {
      if (c >= vext::patternCode[i + 1] && c <= vext::patternCode[i + 2]) return true;
      i += 3;
    } else {
      if (c == vext::patternCode[i]) return true;
      ++i;
    }
  }
  return false;
}

// One item (not a repetition) at pos: whether it matches, and where it ends.
inline bool item(const Text& t, std::size_t pc, std::size_t pos, std::size_t& next) {
  next = pos;
  const bool atEnd = pos >= t.length;
  switch (vext::patternCode[pc]) {
    case vext::kPatChar: {
      if (atEnd) return false;
      const WCHAR c = t.text[pos];
      const WCHAR want = vext::patternCode[pc + 1];
      if (c != want && !(t.ignoreCase && upper(c) == upper(want))) return false;
      next = pos + 1;
      return true;
    }
    case vext::kPatTextStart:
      return pos == 0;
    case vext::kPatTextEnd:
      return atEnd;
    case vext::kPatAny:
      if (atEnd) return false;
      next = pos + 1;
      return true;
    case vext::kPatClass:
    case vext::kPatNotClass:
      if (atEnd || member(pc, t.text[pos]) != (vext::patternCode[pc] == vext::kPatClass)) {
        return false;
      }
      next = pos + 1;
      return true;
    case vext::kPatGroupOpen:
    case vext::kPatGroupClose: {
      const int n = vext::patternCode[pc + 1];
      (vext::patternCode[pc] == vext::kPatGroupOpen ? vext::groupStart : vext::groupEnd)[n] =
          static_cast<std::int32_t>(pos);
      return true;
    }
    case vext::kPatBackRef: {
      const int n = vext::patternCode[pc + 1];
      const std::int32_t s = vext::groupStart[n];
      const std::int32_t e = vext::groupEnd[n];
      // Offsets that span no piece of the text capture the empty string.
      if (s < 0 || e <= s || static_cast<std::size_t>(e) > t.length) return true;
      const auto count = static_cast<std::size_t>(e - s);
      if (count > t.length - pos) return false;
      const int diff = t.ignoreCase ? _wcsnicmp(t.text + s, t.text + pos, count)
                                    : wcsncmp(t.text + s, t.text + pos, count);
      if (diff != 0) return false;
      next = pos + count;
      return true;
    }
    case vext::kPatStop:  // the empty item
      return true;
    default:
      return false;
  }
}

// The code from pc at pos to its end: end receives where the match ended.
inline bool at(const Text& t, std::size_t pc, std::size_t pos, std::size_t& end) {
  for (;;) {
    const std::uint16_t word = vext::patternCode[pc];
    if (word == vext::kPatStop) {
      end = pos;
      return true;
    }
    std::size_t next = pos;
    if (word != vext::kPatStar && word != vext::kPatPlus && word != vext::kPatOptional) {
      if (!item(t, pc, pos, next)) return false;
      pos = next;
      pc += itemSize(pc);
      continue;
    }
    const std::size_t inner = pc + 1;
    const std::size_t rest = inner + itemSize(inner) + 1;
    if (word == vext::kPatOptional) {
      if (item(t, inner, pos, next)) pos = next;
      pc = rest;
      continue;
    }
    if (word == vext::kPatPlus) {
      if (!item(t, inner, pos, next)) return false;
      pos = next;
    }
    const std::size_t lowest = pos;
    // An iteration that takes nothing ends the repetition.
    while (pos < t.length && item(t, inner, pos, next) && next != pos)
      pos = next;
    for (std::size_t q = pos;; --q) {
      if (at(t, rest, q, end)) return true;
      if (q == lowest) return false;
    }
  }
}

// The search from offset from: the first start that matches, from up to the last character
// (the end of the text only when from is there).
inline bool search(const WCHAR* text, std::size_t length, std::size_t from, bool ignoreCase,
                   std::int32_t& start, std::int32_t& end) {
  const Text t{text, length, ignoreCase};
  const std::size_t last = from == length ? length : length - 1;
  for (std::size_t s = from; s <= last; ++s) {
    std::size_t e = 0;
    if (at(t, 0, s, e)) {
      start = static_cast<std::int32_t>(s);
      end = static_cast<std::int32_t>(e);
      return true;
    }
  }
  return false;
}

}  // namespace plain
