// Figures for the text functions on a 16000-character text: plain find against
// std::u16string::find, plain replace against a hand-written replace loop, and pattern find
// against std::regex with the equivalent pattern, each as a ratio (ours / theirs, lower is
// better); then the slowest patterns we know of. Build optimised to get meaningful figures.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "string/find_text.h"
#include "string/pattern.h"
#include "string/replace.h"
#include "texts.h"

namespace {

constexpr std::size_t kTextLength = 16000;

std::string narrow(const std::u16string& s) {
  return std::string(s.begin(), s.end());
}

// The median time of one call, in microseconds, over enough calls to take some time.
double timeOf(const std::function<void()>& call) {
  std::vector<double> samples;
  for (int round = 0; round < 15; ++round) {
    int calls = 0;
    const auto begin = std::chrono::steady_clock::now();
    auto now = begin;
    do {
      call();
      ++calls;
      now = std::chrono::steady_clock::now();
    } while (now - begin < std::chrono::milliseconds(20));
    samples.push_back(std::chrono::duration<double, std::micro>(now - begin).count() / calls);
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

volatile std::size_t sink;

void ratio(const char* what, double ours, double theirs, const char* against) {
  std::printf("%-44s %10.2f us  %-24s %10.2f us  ratio %.2f\n", what, ours, against, theirs,
              ours / theirs);
}

// A search with the pattern compiled last.
std::size_t patternFind(const std::u16string& text) {
  std::int32_t start = 0;
  std::int32_t end = 0;
  return vext::matchPattern(text.c_str(), text.c_str(), &start, &end, false) ? start : 0;
}

}  // namespace

int main() {
  std::printf("text of %zu characters\n\n", kTextLength);

  // Plain find: a needle near the end.
  std::u16string text = bench::makeText(kTextLength);
  text.replace(15000, 6, u"needle");
  ratio("plain find (findText)", timeOf([&] { sink = vext::findText(text, u"needle", false); }),
        timeOf([&] { sink = text.find(u"needle"); }), "std::u16string::find");
  ratio("plain find ignoring case (findText)",
        timeOf([&] { sink = vext::findText(text, u"NEEDLE", true); }),
        timeOf([&] { sink = text.find(u"needle"); }), "std::u16string::find");

  // Plain replace: every "e", some 900 of them.
  auto handReplace = [&](const std::u16string& from, const std::u16string& to) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t at; (at = text.find(from, pos)) != std::u16string::npos;
         pos = at + from.size()) {
      out.append(text, pos, at - pos);
      out.append(to);
    }
    out.append(text, pos, std::u16string::npos);
    return out;
  };
  ratio("plain replace e -> E (replaceText)",
        timeOf([&] { sink = vext::replaceText(u"e", u"E", text.c_str(), false, false, 0).size(); }),
        timeOf([&] { sink = handReplace(u"e", u"E").size(); }), "hand-written loop");
  ratio("plain replace \"ab\" -> \"xyz\" (replaceText)", timeOf([&] {
          sink = vext::replaceText(u"ab", u"xyz", text.c_str(), false, false, 0).size();
        }),
        timeOf([&] { sink = handReplace(u"ab", u"xyz").size(); }), "hand-written loop");

  // Pattern find against std::regex, the match near the end.
  std::u16string numbers = bench::makeText(kTextLength);
  numbers.replace(15500, 7, u"12.3456");
  struct Equivalent {
    const char16_t* ours;
    const char* regex;
  };
  const Equivalent patterns[] = {
      {u"[0-9]+\\.[0-9]+", "[0-9]+\\.[0-9]+"},
      {u"needle", "needle"},
      {u"ne+dle", "ne+dle"},
      {u"n[aeiou]-dl-e", "n[aeiou]?dl?e"},
      {u"[0-9][0-9]*\\.", "[0-9][0-9]*\\."},
  };
  std::u16string both = numbers;
  both.replace(15000, 6, u"needle");
  const std::string narrowBoth = narrow(both);
  for (const Equivalent& p : patterns) {
    const std::regex re(p.regex);
    char label[80];
    std::snprintf(label, sizeof label, "pattern find %s", p.regex);
    vext::compilePattern(p.ours);
    ratio(label, timeOf([&] { sink = patternFind(both); }), timeOf([&] {
            std::smatch m;
            sink = std::regex_search(narrowBoth, m, re) ? m.position(0) : 0;
          }),
          "std::regex_search");
  }

  // Pattern replace, for the record.
  std::printf("%-44s %10.2f us\n", "pattern replace [aeiou]+ -> \"-\"", timeOf([&] {
                sink = vext::replaceText(u"[aeiou]+", u"-", text.c_str(), false, true, 0).size();
              }));

  // The slowest patterns we know of: many repetitions that can each take any part of a text
  // that does not match in the end. Each runs once.
  std::printf("\nslow patterns, one search of the whole text each:\n");
  const std::u16string as(kTextLength, u'a');
  struct Slow {
    const char16_t* pattern;
    const std::u16string* text;
    const char* about;
  };
  const std::u16string xq = u"x" + std::u16string(kTextLength - 7, u'a') + u"qxaaay";
  const Slow slow[] = {
      {u".*b", &as, "a's, no b"},
      {u".*.*b", &as, "a's, no b"},
      {u".*.*.*b", &as, "a's, no b"},
      {u"a*a*a*a*a*a*a*a*b", &as, "a's, no b"},
      {u"x[^q]*[^q]*[^q]*y", &xq, "x, a's, q, then the match"},
      {u"\\(a*\\)\\1b", &as, "a's, no b (back-reference)"},
  };
  for (const Slow& s : slow) {
    vext::compilePattern(s.pattern);
    std::int32_t start = 0;
    std::int32_t end = 0;
    const auto begin = std::chrono::steady_clock::now();
    const int found = vext::matchPattern(s.text->c_str(), s.text->c_str(), &start, &end, false);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf(
        "  %-24s on %-28s %10.1f ms  %s\n",
        std::string(s.pattern, s.pattern + std::char_traits<char16_t>::length(s.pattern)).c_str(),
        s.about, ms, found ? "match" : "no match");
  }
  return 0;
}
