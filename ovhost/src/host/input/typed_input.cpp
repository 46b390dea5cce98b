// Reading typed input.
#include "input/typed_input.h"

#include <charconv>
#include <cmath>

#include "ovwin/desktop.h"
#include "ovwin/text.h"

namespace ovhost::input {

namespace {

// Strips spaces and tabs only. The result is a view into the caller's text, which must outlive it.
std::u16string_view trimmed(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
    s.remove_suffix(1);
  return s;
}

bool isUpper(char16_t c) {
  return c >= u'A' && c <= u'Z';
}

}  // namespace

std::vector<std::u16string> splitKeywords(std::u16string_view text) {
  std::vector<std::u16string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == u' ')
      ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != u' ')
      ++i;
    // Runs of spaces make no empty keywords: "  Yes  No " gives "Yes" and "No".
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

std::optional<std::u16string> matchKeyword(const std::vector<std::u16string>& keywords,
                                           std::u16string_view typed) {
  typed = trimmed(typed);
  if (typed.empty()) return std::nullopt;
  // The first keyword that fits wins, even over a later exact one: with "LType" listed before
  // "LT", typing "LT" gives "LType".
  for (const std::u16string& k : keywords) {
    if (ovwin::equalNoCase(typed, k)) return k;
    std::u16string capitals;
    for (char16_t c : k) {
      if (isUpper(c)) capitals.push_back(c);
    }
    // Without this, a keyword with no capitals would pass the test below with lead 0, and any
    // beginning of it would match.
    if (capitals.empty()) continue;
    if (ovwin::equalNoCase(typed, capitals)) return k;
    // A beginning that holds every capital, when the capitals lead.
    std::size_t lead = 0;
    while (lead < k.size() && isUpper(k[lead]))
      ++lead;
    // For "LType" lead and the capitals are both 2, so "lty" matches and "l" is too short. For
    // "eXit" lead is 0 against one capital, so "ex" fails.
    if (lead == capitals.size() && typed.size() >= lead && typed.size() <= k.size() &&
        ovwin::equalNoCase(typed, std::u16string_view(k).substr(0, typed.size())))
      return k;
  }
  return std::nullopt;
}

bool parseNumber(std::u16string_view text, double& value) {
  text = trimmed(text);
  if (text.empty() || text.size() > 64) return false;
  std::string ascii;
  for (char16_t c : text) {
    // Refused before the cast to char, which could turn a wider character into a digit.
    if (c > 0x7F) return false;
    ascii.push_back(static_cast<char>(c));
  }
  std::string_view s = ascii;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // from_chars reads no leading '+', and neither "inf" nor "nan" is a typed number.
  if (s.empty() || s.find_first_of("iInN") != std::string_view::npos) return false;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up: "2.5x" stops at the x and fails, and "1e999" is out of range.
  // The caller's value changes only on success.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool parsePoint(std::u16string_view text, const OvGePoint3d& reference, double elevation,
                OvGePoint3d& point) {
  text = trimmed(text);
  const bool relative = !text.empty() && text.front() == u'@';
  if (relative) {
    text.remove_prefix(1);
    if (trimmed(text).empty()) {
      point = reference;
      return true;
    }
  }
  // The coordinates are written as a pick's are.
  double c[3];
  bool hasZ = false;
  if (!ovwin::desktop::pointAnswer(text, c, hasZ)) return false;
  // "@1,2" from (5,5,3) keeps the reference's z and gives (6,7,3); "1,2" at elevation 4 gives
  // (1,2,4).
  if (!hasZ) c[2] = relative ? 0 : elevation;
  point = relative ? OvGePoint3d(reference.x + c[0], reference.y + c[1], reference.z + c[2])
                   : OvGePoint3d(c[0], c[1], c[2]);
  return true;
}

}  // namespace ovhost::input
