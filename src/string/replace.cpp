// Plain and pattern replacement. The result is built in a growing buffer, so no result is
// ever cut; group references insert the whole group, however long it is.
#include "string/replace.h"

#include <string_view>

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

void expand(std::u16string_view replacement, const WCHAR* text, std::size_t length,
            std::u16string& out) {
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const WCHAR c = replacement[i];
    if (c == u'\\' && i + 1 < replacement.size() && iswdigit(replacement[i + 1])) {
      out.append(groupSpan(text, length, groupNumber(replacement[++i])));
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

std::u16string replaceText(const WCHAR* findWhat, const WCHAR* replacement, const WCHAR* text,
                           bool ignoreCase, bool patternMode, std::int32_t count) {
  if (!text) text = u"";
  const std::u16string_view all = ovwin::wideView(text);
  const std::u16string_view what = ovwin::wideView(findWhat);
  const std::u16string_view with = ovwin::wideView(replacement);
  if (what.empty()) return std::u16string(all);
  if (patternMode && compilePattern(findWhat) != 0) return std::u16string(all);

  std::u16string out;
  out.reserve(kReplaceBufferSize);
  std::size_t pos = 0;
  for (std::int32_t done = 0; count == 0 || done < count; ++done) {
    if (!patternMode) {
      const std::size_t at = findText(all.substr(pos), what, ignoreCase);
      if (at == kTextNotFound) break;
      out.append(all.substr(pos, at));
      out.append(with);
      pos += at + what.size();
      continue;
    }
    std::int32_t start = 0;
    std::int32_t end = 0;
    if (!matchPatternSized(text, all.size(), pos, &start, &end, ignoreCase)) break;
    const auto s = static_cast<std::size_t>(start);
    const auto e = static_cast<std::size_t>(end);
    out.append(all.substr(pos, s - pos));
    expand(with, text, all.size(), out);
    if (e > s) {
      pos = e;
    } else if (s < all.size()) {
      // An empty match: the character it stands before is copied, and the search goes on
      // after it, so the same place is never matched twice.
      out.push_back(all[s]);
      pos = s + 1;
    } else {
      pos = s;
      break;  // an empty match at the end: nothing is left to search
    }
  }
  out.append(all.substr(pos));
  return out;
}

}  // namespace vext
