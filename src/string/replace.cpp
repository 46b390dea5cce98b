// Plain and pattern replacement. The result is built in the caller's buffer, which keeps its
// room from one call to the next; group references insert the whole group, however long it
// is. Every piece is measured against the limit before it is added.
#include "string/replace.h"

#include <algorithm>

#include "ovwin/crt.h"
#include "ovwin/text.h"
#include "string/find_text.h"
#include "string/pattern.h"

namespace vext {

namespace {

// The group number of a digit after a backslash: the digit's value, also for the digits of
// other scripts, read from that one character alone.
int groupNumber(WCHAR digit) noexcept {
  if (digit >= u'0' && digit <= u'9') return digit - u'0';
  const WCHAR one[2] = {digit, 0};
  return _wtoi(one);
}

// Appends piece unless that would pass the limit.
bool add(std::u16string& out, std::u16string_view piece, std::size_t limit) {
  if (piece.size() > limit - out.size()) return false;
  out.append(piece);
  return true;
}

bool expand(std::u16string_view replacement, const WCHAR* text, std::size_t length,
            std::u16string& out, std::size_t limit) {
  std::size_t plain = 0;  // start of the run of characters copied as they are
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    if (replacement[i] != u'\\' || i + 1 >= replacement.size() || !iswdigit(replacement[i + 1])) {
      continue;
    }
    if (!add(out, replacement.substr(plain, i - plain), limit)) return false;
    ++i;
    if (!add(out, groupSpan(text, length, groupNumber(replacement[i])), limit)) return false;
    plain = i + 1;
  }
  return add(out, replacement.substr(plain), limit);
}

// Every occurrence of one character replaced by one character: the text copied and the
// units changed in place, in one pass that the compiler turns into vector code.
void replaceEveryUnit(std::u16string& out, std::u16string_view text, WCHAR from, WCHAR to) {
  out.assign(text);
  WCHAR* p = out.data();
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i)
    p[i] = p[i] == from ? to : p[i];
}

bool replacePlain(std::u16string& out, std::u16string_view what, std::u16string_view with,
                  std::u16string_view all, bool ignoreCase, std::int32_t count, std::size_t limit) {
  if (!ignoreCase && count == 0 && what.size() == 1 && with.size() == 1 && all.size() <= limit) {
    replaceEveryUnit(out, all, what[0], with[0]);
    return true;
  }
  std::size_t pos = 0;
  for (std::int32_t done = 0; count == 0 || done < count; ++done) {
    const std::size_t found = findText(all.substr(pos), what, ignoreCase);
    if (found == kTextNotFound) break;
    const std::size_t at = pos + found;
    if (!add(out, all.substr(pos, at - pos), limit) || !add(out, with, limit)) return false;
    pos = at + what.size();
  }
  return add(out, all.substr(pos), limit);
}

bool replacePattern(std::u16string& out, std::u16string_view with, std::u16string_view all,
                    bool ignoreCase, std::int32_t count, std::size_t limit) {
  std::size_t pos = 0;
  for (std::int32_t done = 0; count == 0 || done < count; ++done) {
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (!matchPatternSized(all.data(), all.size(), pos, &start, &end, ignoreCase)) break;
    const auto s = static_cast<std::size_t>(start);
    const auto e = static_cast<std::size_t>(end);
    if (!add(out, all.substr(pos, s - pos), limit)) return false;
    if (!expand(with, all.data(), all.size(), out, limit)) return false;
    if (e > s) {
      pos = e;
    } else if (s < all.size()) {
      // An empty match: the character it stands before is copied, and the search goes on
      // after it, so the same place is never matched twice.
      if (!add(out, all.substr(s, 1), limit)) return false;
      pos = s + 1;
    } else {
      pos = s;
      break;  // an empty match at the end: nothing is left to search
    }
  }
  return add(out, all.substr(pos), limit);
}

}  // namespace

bool replaceInto(std::u16string& out, std::u16string_view findWhat, std::u16string_view replacement,
                 std::u16string_view text, bool ignoreCase, bool patternMode, std::int32_t count,
                 std::size_t limit) {
  out.clear();
  out.reserve(std::min(text.size(), limit));
  if (findWhat.empty()) return add(out, text, limit);
  if (!patternMode) return replacePlain(out, findWhat, replacement, text, ignoreCase, count, limit);
  if (compilePattern(std::u16string(findWhat).c_str()) != 0) return add(out, text, limit);
  return replacePattern(out, replacement, text, ignoreCase, count, limit);
}

std::u16string replaceText(const WCHAR* findWhat, const WCHAR* replacement, const WCHAR* text,
                           bool ignoreCase, bool patternMode, std::int32_t count) {
  std::u16string out;
  replaceInto(out, ovwin::wideView(findWhat), ovwin::wideView(replacement), ovwin::wideView(text),
              ignoreCase, patternMode, count, static_cast<std::size_t>(-1));
  return out;
}

}  // namespace vext
