// The pattern engine on a 16000-character text: pattern find against std::regex_search with
// the equivalent regular expression, each as a ratio (ours / theirs, lower is better) with
// its min and max over pairs timed in turn; then pattern replace and the slowest patterns we
// know of, for the record. (Plain find and replace, through LISP and in process, against
// their peers: bench_str_functions.) Build optimised to get meaningful figures.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>

#include "paired.h"
#include "string/pattern.h"
#include "string/replace.h"
#include "texts.h"

namespace {

constexpr std::size_t kTextLength = 16000;
constexpr int kRounds = 15;

std::string narrow(const std::u16string& s) {
  return std::string(s.begin(), s.end());
}

// Calls of f per sample: enough for a sample of some 10 ms.
int batchFor(const std::function<void()>& f) {
  int calls = 1;
  while (calls < (1 << 24) && bench::perCall(calls, f) * calls < 0.01)
    calls *= 2;
  return calls;
}

void ratio(const char* figure, const std::function<void()>& ours,
           const std::function<void()>& theirs, const char* peer) {
  const int oursCalls = batchFor(ours);
  const int theirCalls = batchFor(theirs);
  bench::paired(
      figure, peer, kRounds, [&] { return bench::perCall(oursCalls, ours); },
      [&] { return bench::perCall(theirCalls, theirs); });
}

volatile std::size_t sink;

// A search with the pattern compiled last.
std::size_t patternFind(const std::u16string& text) {
  std::int32_t start = 0;
  std::int32_t end = 0;
  return vext::matchPattern(text.c_str(), text.c_str(), &start, &end, false) ? start : 0;
}

double millisecondsOf(const std::function<void()>& f) {
  const auto begin = bench::Clock::now();
  f();
  return bench::secondsSince(begin) * 1e3;
}

}  // namespace

int main() {
  std::printf("text of %zu characters\n\n", kTextLength);

  std::u16string text = bench::makeText(kTextLength);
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
    ratio(
        label, [&] { sink = patternFind(both); },
        [&] {
          std::smatch m;
          sink = std::regex_search(narrowBoth, m, re) ? m.position(0) : 0;
        },
        "std::regex_search");
  }

  // Pattern replace, for the record.
  const auto replaceVowels = [&] {
    sink = vext::replaceText(u"[aeiou]+", u"-", text.c_str(), false, true, 0).size();
  };
  std::printf("%-46s ours %9.2f us\n", "pattern replace [aeiou]+ -> \"-\"",
              bench::perCall(batchFor(replaceVowels), replaceVowels) * 1e6);

  // The slowest patterns we know of: many repetitions that can each take any part of a text
  // that does not match in the end. Each runs once; the last, with a back-reference, takes
  // minutes.
  std::printf("\nslow patterns, one search of the whole text each:\n");
  const std::u16string as(kTextLength, u'a');
  const std::u16string macrons(kTextLength, u'\u012a');
  struct Slow {
    const char16_t* pattern;
    const char* shown;
    const std::u16string* text;
    const char* about;
  };
  const std::u16string xq = u"x" + std::u16string(kTextLength - 7, u'a') + u"qxaaay";
  const Slow slow[] = {
      {u".*b", ".*b", &as, "a's, no b"},
      {u".*.*b", ".*.*b", &as, "a's, no b"},
      {u".*.*.*b", ".*.*.*b", &as, "a's, no b"},
      {u".*.*.*.*b\\", ".*.*.*.*b\\", &as, "a's, no b"},
      {u"a*a*a*a*a*a*a*a*b", "a*a*a*a*a*a*a*a*b", &as, "a's, no b"},
      {u"x[^q]*[^q]*[^q]*y", "x[^q]*[^q]*[^q]*y", &xq, "x, a's, q, then the match"},
      {u".*.*\u012a*.*\u012a*\\.\\(\\)*", ".*.*I*.*I*\\.\\(\\)* (I: U+012A)", &macrons,
       "U+012A's, no ."},
      {u"\\(a*\\)\\1b", "\\(a*\\)\\1b", &as, "a's, no b (back-reference)"},
  };
  for (const Slow& s : slow) {
    vext::compilePattern(s.pattern);
    std::int32_t start = 0;
    std::int32_t end = 0;
    int found = 0;
    const double ms = millisecondsOf(
        [&] { found = vext::matchPattern(s.text->c_str(), s.text->c_str(), &start, &end, false); });
    std::printf("  %-32s on %-28s %10.1f ms  %s\n", s.shown, s.about, ms,
                found ? "match" : "no match");
    std::fflush(stdout);
  }
  return 0;
}
