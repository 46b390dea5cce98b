// The pattern engine: which patterns compile, the code they compile to where the layout is
// the point, and what matches where, with the group offsets it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ovwin/text.h"
#include "string/pattern.h"
#include "string/pattern_code.h"
#include "strings/plain_matcher.h"

namespace {

using namespace vext;

std::string u8(std::u16string_view s) {
  return ovwin::toUtf8(s);
}

// The code words of a pattern, up to the last one that it wrote.
std::vector<std::uint16_t> codeOf(const char16_t* pattern) {
  std::fill(std::begin(patternCode), std::end(patternCode), std::uint16_t{0xFFFF});
  EXPECT_EQ(compilePattern(pattern), 0) << u8(pattern);
  std::vector<std::uint16_t> code;
  for (std::size_t i = 0; i < kPatternCodeWords && patternCode[i] != 0xFFFF; ++i) {
    code.push_back(patternCode[i]);
  }
  return code;
}

struct Found {
  bool matched;
  int start;
  int end;
};

Found find(const char16_t* pattern, const std::u16string& text, bool ignoreCase = false) {
  EXPECT_EQ(compilePattern(pattern), 0) << u8(pattern);
  std::int32_t s = -7;
  std::int32_t e = -7;
  const int r = matchPattern(text.c_str(), text.c_str(), &s, &e, ignoreCase);
  if (r == 0) {
    EXPECT_EQ(s, -7) << "start touched without a match";
    EXPECT_EQ(e, -7) << "end touched without a match";
  }
  return {r == 1, s, e};
}

TEST(PatternCompile, ValidAndInvalidPatterns) {
  struct Case {
    const char16_t* pattern;
    int result;
  };
  const Case cases[] = {
      {u"", 0},
      {u"abc", 0},
      {u"\\t*", 0},
      {u"\\(a\\)\\(b\\)\\2*", 0},
      {u"\\(\\(\\(\\(\\(\\(\\(\\(\\(a\\)\\)\\)\\)\\)\\)\\)\\)\\)", 0},  // nine nested
      {u"\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)", 0},
      {u"[]", 0},
      {u"[^]", 0},
      {u"a\\", 0},
      {u"a$*", 0},  // the skipped "$" leaves an empty item to repeat
      {u"\\(*\\)", 0},
      {u"*a", 1},
      {u"-", 1},
      {u"^*", 1},
      {u"a**", 1},
      {u"a*+", 1},
      {u"a\\)", 1},
      {u"\\(a", 1},
      {u"\\(a\\)\\(b\\)\\(c\\)\\(d\\)\\(e\\)\\(f\\)\\(g\\)\\(h\\)\\(i\\)\\(j\\)", 1},  // tenth
      {u"[abc", 1},
      {u"[a\\", 1},
      {u"[", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compilePattern(c.pattern), c.result) << u8(c.pattern);
}

TEST(PatternCompile, CodeLayout) {
  using V = std::vector<std::uint16_t>;
  EXPECT_EQ(codeOf(u"a*"), (V{kPatStar, kPatChar, u'a', kPatStop, kPatStop}));
  EXPECT_EQ(codeOf(u"^.$"), (V{kPatTextStart, kPatAny, kPatTextEnd, kPatStop}));
  EXPECT_EQ(codeOf(u"[^a-c\\]]"), (V{kPatNotClass, 5, kPatRange, u'a', u'c', u']', kPatStop}));
  // A "-" after a range is a member, not the start of a second range.
  EXPECT_EQ(codeOf(u"[a-c-e]"), (V{kPatClass, 6, kPatRange, u'a', u'c', u'-', u'e', kPatStop}));
  // A line feed member is written as a range of itself: its word is kPatRange's value.
  EXPECT_EQ(codeOf(u"[\nz]"), (V{kPatClass, 5, kPatRange, 10, 10, u'z', kPatStop}));
  EXPECT_EQ(codeOf(u"[\n-z]"), (V{kPatClass, 4, kPatRange, 10, u'z', kPatStop}));
  EXPECT_EQ(codeOf(u"\\(a\\)\\1"),
            (V{kPatGroupOpen, 1, kPatChar, u'a', kPatGroupClose, 1, kPatBackRef, 1, kPatStop}));
  EXPECT_EQ(codeOf(u"\\b\\r\\t\\n\\0"),
            (V{kPatChar, 8, kPatChar, 13, kPatChar, 9, kPatChar, u'n', kPatChar, u'0', kPatStop}));
  EXPECT_EQ(codeOf(u"a^b"), (V{kPatChar, u'a', kPatChar, u'b', kPatStop}));
}

TEST(PatternCompile, CodeMustFitTheWords) {
  // 127 characters take 254 words and the stop one more; 128 do not fit.
  EXPECT_EQ(compilePattern(std::u16string(127, u'x').c_str()), 0);
  EXPECT_EQ(compilePattern(std::u16string(128, u'x').c_str()), 1);
  // A class of 253 members takes exactly 255 words with its code, count and the stop.
  EXPECT_EQ(compilePattern((u"[" + std::u16string(252, u'a') + u"]").c_str()), 0);
  EXPECT_EQ(compilePattern((u"[" + std::u16string(253, u'a') + u"]").c_str()), 1);
  // The two words of a repetition count too.
  EXPECT_EQ(compilePattern((std::u16string(126, u'x') + u"*").c_str()), 0);
  EXPECT_EQ(compilePattern((std::u16string(127, u'x') + u"*").c_str()), 1);
  // Nothing compiled by a refused pattern is matched.
  std::int32_t s = 0;
  std::int32_t e = 0;
  EXPECT_EQ(matchPattern(u"xxxx", u"xxxx", &s, &e, false), 0);
}

TEST(PatternMatch, WorkedExamples) {
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    bool ignoreCase;
    bool matched;
    int start;
    int end;
  };
  const Case cases[] = {
      {u"b", u"abc", false, true, 1, 2},
      {u"a.c", u"xxabcx", false, true, 2, 5},
      {u"ab*c", u"xacx", false, true, 1, 3},
      {u"ab+c", u"xacx", false, false, 0, 0},
      {u"ab+c", u"xabbbcx", false, true, 1, 6},
      {u"colou-r", u"color", false, true, 0, 5},
      {u"a-b", u"b", false, true, 0, 1},
      {u"ab-b", u"ab", false, false, 0, 0},
      {u"ab-b", u"abb", false, true, 0, 3},
      {u"a.*b", u"xaxxbyb", false, true, 1, 7},
      {u"^a", u"ba", false, false, 0, 0},
      {u"a$", u"aba", false, true, 2, 3},
      {u"a$b", u"ab", false, true, 0, 2},
      {u"$", u"abc", false, false, 0, 0},
      {u"$", u"", false, true, 0, 0},
      {u"x*", u"abc", false, true, 0, 0},
      {u"[a-c]+", u"xxbcay", false, true, 2, 5},
      {u"[^0-9]+", u"12ab3", false, true, 2, 4},
      {u"[0-9]+\\.[0-9]+", u"x12.345y", false, true, 1, 7},
      {u"\\(a+\\)b\\1", u"xaabaa", false, true, 1, 6},
      {u"ABC", u"xabc", true, true, 1, 4},
      {u"[A-Z]", u"a", true, false, 0, 0},
      {u"\\n", u"an", false, true, 1, 2},
      {u"[\\t]", u"t", false, true, 0, 1},
      // Edge cases.
      {u"", u"abc", false, true, 0, 0},
      {u"\\(a\\)\\(b\\)\\2*", u"abbb", false, true, 0, 4},
      {u"[]a]", u"a]", false, false, 0, 0},
      {u"[]a]", u"", false, false, 0, 0},
      {u"[a-]", u"x-", false, true, 1, 2},
      {u"[-a]", u"x-", false, true, 1, 2},
      {u"[\\]]", u"a]", false, true, 1, 2},
      {u"\\0", u"a0", false, true, 1, 2},
      {u"a\\", u"ba", false, true, 1, 2},
      {u"^^a", u"a", false, true, 0, 1},
      {u"\\(ab\\)\\1*b", u"abab", false, true, 0, 4},
      {u"a[^b]", u"a", false, false, 0, 0},
      {u"[a-c-e]", u"-", false, true, 0, 1},
      {u"[a-c-e]", u"d", false, false, 0, 0},
      {u"[^]", u"ab", false, true, 0, 1},  // an empty negated class: any one character
      {u"[^]", u"", false, false, 0, 0},
      {u"\\(a\\)\\1", u"xAa", true, true, 1, 3},  // a back-reference folds case
      {u"[a]", u"A", true, false, 0, 0},          // a class does not
      {u"\\(a\\)\\1", u"aA", false, false, 0, 0},
      {u"\\2", u"abc", false, true, 0, 0},  // a group the pattern lacks captured nothing
  };
  for (const Case& c : cases) {
    const Found f = find(c.pattern, c.text, c.ignoreCase);
    EXPECT_EQ(f.matched, c.matched) << u8(c.pattern) << " in " << u8(c.text);
    if (f.matched && c.matched) {
      EXPECT_EQ(f.start, c.start) << u8(c.pattern) << " in " << u8(c.text);
      EXPECT_EQ(f.end, c.end) << u8(c.pattern) << " in " << u8(c.text);
    }
  }
}

TEST(PatternMatch, CodeWordValuesAsCharacters) {
  // U+000E is kPatStop's value and U+000A kPatRange's; as characters they are characters.
  EXPECT_EQ(find(u"a\x0E*b",
                 u"xa\x0E\x0E\x0E"
                 u"b")
                .end,
            6);
  EXPECT_EQ(find(u"[\x0E]+", u"x\x0E\x0E").start, 1);
  const Found lf = find(u"[\nz]", u"am\n");
  EXPECT_TRUE(lf.matched);
  EXPECT_EQ(lf.start, 2);
  EXPECT_FALSE(find(u"[\n]", u"abc").matched);
  EXPECT_EQ(find(u"[\n-z]", u"\x09m").start, 1);
}

TEST(PatternMatch, RepeatedEmptyItemsEnd) {
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    int start;
    int end;
  };
  const Case cases[] = {
      {u"\\(*a\\)", u"ba", 1, 2},
      {u"a$*", u"ba", 1, 2},
      {u"a^+b", u"ab", 0, 2},
      {u"\\(\\)*x", u"yx", 1, 2},
      // A back-reference to an empty capture, repeated.
      {u"\\(b*\\)\\1*c", u"ac", 1, 2},
      {u"\\(b*\\)\\1+c", u"ac", 1, 2},
      {u"\\(\\)*", u"", 0, 0},
  };
  for (const Case& c : cases) {
    const Found f = find(c.pattern, c.text);
    EXPECT_TRUE(f.matched) << u8(c.pattern);
    EXPECT_EQ(f.start, c.start) << u8(c.pattern);
    EXPECT_EQ(f.end, c.end) << u8(c.pattern);
  }
}

TEST(PatternMatch, SearchStartsAtFromAndCountsFromTheText) {
  ASSERT_EQ(compilePattern(u"a"), 0);
  const char16_t* text = u"abca";
  std::int32_t s = 0;
  std::int32_t e = 0;
  ASSERT_EQ(matchPattern(text, text + 1, &s, &e, false), 1);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(e, 4);
  // "^" is the beginning of the text, not of the search.
  ASSERT_EQ(compilePattern(u"^a"), 0);
  EXPECT_EQ(matchPattern(text, text + 1, &s, &e, false), 0);
  // The terminator is tried only when the search starts there.
  ASSERT_EQ(compilePattern(u"x*"), 0);
  ASSERT_EQ(matchPattern(text, text + 4, &s, &e, false), 1);
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e, 4);
}

TEST(PatternGroups, OffsetsAndTexts) {
  const std::u16string text = u"xaabaa";
  ASSERT_TRUE(find(u"\\(a+\\)b\\1", text).matched);
  EXPECT_EQ(groupStart[1], 1);
  EXPECT_EQ(groupEnd[1], 3);
  EXPECT_EQ(groupStart[0], 0);
  EXPECT_EQ(groupEnd[0], 0);
  EXPECT_EQ(std::u16string(groupText(text.c_str(), 1)), u"aa");
  EXPECT_EQ(groupText(text.c_str(), 0), text.c_str());
  EXPECT_EQ(groupText(text.c_str(), -3), text.c_str());
  EXPECT_EQ(std::u16string(groupText(text.c_str(), 2)), u"");
  EXPECT_EQ(std::u16string(groupText(text.c_str(), 12)), u"");
  EXPECT_EQ(groupSpan(text.c_str(), text.size(), 1), u"aa");
  EXPECT_EQ(groupSpan(text.c_str(), text.size(), 0), text);
  EXPECT_EQ(groupSpan(text.c_str(), text.size(), 10), u"");

  // Compiling clears every offset.
  ASSERT_EQ(compilePattern(u"x"), 0);
  EXPECT_EQ(groupStart[1], 0);
  EXPECT_EQ(groupEnd[1], 0);
}

TEST(PatternGroups, BufferHoldsAtMost255Characters) {
  const std::u16string text = u"<" + std::u16string(300, u'q') + u">";
  ASSERT_TRUE(find(u"<\\(q*\\)>", text).matched);
  EXPECT_EQ(std::u16string(groupText(text.c_str(), 1)), std::u16string(255, u'q'));
  EXPECT_EQ(groupSpan(text.c_str(), text.size(), 1).size(), 300u);
}

TEST(PatternGroups, OffsetsThatSpanNothingGiveTheEmptyText) {
  ASSERT_EQ(compilePattern(u"\\(a\\)"), 0);
  groupStart[1] = 5;  // as an attempt that was abandoned can leave them
  groupEnd[1] = 2;
  EXPECT_EQ(std::u16string(groupText(u"abcdefg", 1)), u"");
  EXPECT_EQ(groupSpan(u"abcdefg", 7, 1), u"");
  groupStart[1] = 2;
  groupEnd[1] = 40;  // beyond this text
  EXPECT_EQ(std::u16string(groupText(u"abcdefg", 1)), u"cdefg");
  EXPECT_EQ(groupSpan(u"abcdefg", 7, 1), u"");
  groupStart[1] = 30;
  EXPECT_EQ(std::u16string(groupText(u"abcdefg", 1)), u"");
}

TEST(PatternMatch, BackReferenceInsideItsOwnGroupStaysInTheText) {
  // The back-reference sees offsets of earlier attempts; whatever they are, it reads only
  // this text and the search ends.
  const Found f = find(u"\\(a\\1b\\)+", u"abaabab");
  EXPECT_TRUE(f.matched);
  EXPECT_GE(f.start, 0);
  EXPECT_LE(f.end, 7);
}

TEST(PatternMatch, LaterStartsReuseRunsAndFailuresOfEarlierOnes) {
  // Each search's starts share what earlier starts measured; the matches must be those of
  // plain backtracking.
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    int start;
    int end;
  };
  const Case cases[] = {
      {u"[a-c]*d", u"abcabce abd", 8, 11}, {u"x[a-c]*c", u"xabcabcq", 0, 7},
      {u"a*a*b", u"aaaxaab", 4, 7},        {u"[^ ]*[^ ]*z", u"ab cd ez", 6, 8},
      {u".*.*q.", u"aqbqc", 0, 5},         {u"b+a*c", u"bbabbaac", 3, 8},
      {u"\\(a*\\)b*c", u"aabbaaac", 4, 8},
  };
  for (const Case& c : cases) {
    const Found f = find(c.pattern, c.text);
    EXPECT_TRUE(f.matched) << u8(c.pattern);
    EXPECT_EQ(f.start, c.start) << u8(c.pattern);
    EXPECT_EQ(f.end, c.end) << u8(c.pattern);
  }
  ASSERT_TRUE(find(u"\\(a*\\)b*c", u"aabbaaac").matched);
  EXPECT_EQ(groupStart[1], 4);
  EXPECT_EQ(groupEnd[1], 7);
}

TEST(PatternMatch, ManyRepetitionsOnALongTextFindTheSameMatch) {
  // Backtracking alone would take about n^3/6 steps before the first start fails.
  const std::u16string text = u"x" + std::u16string(1500, u'a') + u"qxaaay";
  const Found f = find(u"x[^q]*[^q]*[^q]*y", text);
  ASSERT_TRUE(f.matched);
  EXPECT_EQ(f.start, 1502);
  EXPECT_EQ(f.end, 1507);
  EXPECT_FALSE(find(u".*.*.*b", std::u16string(3000, u'a')).matched);
  // With a back-reference in the rest the steps are not remembered there, and the result
  // is still the plain search's.
  const Found g = find(u"\\(x\\)[^q]*[^q]*\\1y", u"x" + std::u16string(200, u'a') + u"qxaxy");
  ASSERT_TRUE(g.matched);
  EXPECT_EQ(g.start, 202);
  EXPECT_EQ(g.end, 206);
}

// The offsets after a search that found nothing are those that plain backtracking leaves,
// written in attempts that were abandoned: 'a*\(b\)c' on "ab" last opens group 1 at 1,
// when the start at 1 tries it again; in the second case the last start, at 5, leaves
// both groups there.
TEST(PatternGroups, AFailedSearchLeavesWhatItsLastAttemptsWrote) {
  EXPECT_FALSE(find(u"a*\\(b\\)c", u"ab").matched);
  EXPECT_EQ(groupStart[1], 1);
  EXPECT_EQ(groupEnd[1], 2);
  EXPECT_FALSE(find(u"x*\\(a*\\)\\(b\\)d", u"aabxab").matched);
  EXPECT_EQ((std::array<int, 4>{groupStart[1], groupEnd[1], groupStart[2], groupEnd[2]}),
            (std::array<int, 4>{5, 5, 5, 6}));
}

// Without back-references a search takes time bounded by the text's length times the
// pattern's: these ran for hours at these lengths, growing with the fourth power of the
// length or more (a final backslash is a back-reference to group 0, which reads nothing).
TEST(PatternMatch, RepetitionsBeforeMarksOrAFinalBackslashEndOnLongTexts) {
  EXPECT_FALSE(find(u".*.*.*.*b\\", std::u16string(4000, u'a')).matched);
  EXPECT_FALSE(find(u".*.*\u012a*.*\u012a*\\.\\(\\)*", std::u16string(4000, u'\u012a')).matched);
  EXPECT_EQ(groupStart[1], 0);  // the marks are never reached
  const std::u16string text = std::u16string(3000, u'a') + u"qabx";
  const Found f = find(u"[^q]*[^q]*[^q]*\\(a\\)\\(b*\\)x", text);
  ASSERT_TRUE(f.matched);
  EXPECT_EQ(f.start, 3001);
  EXPECT_EQ(f.end, 3004);
  EXPECT_EQ((std::array<int, 4>{groupStart[1], groupEnd[1], groupStart[2], groupEnd[2]}),
            (std::array<int, 4>{3001, 3002, 3002, 3003}));
}

struct Offsets {
  std::array<std::int32_t, kGroupSlots> start;
  std::array<std::int32_t, kGroupSlots> end;
  bool operator==(const Offsets&) const = default;
};

Offsets offsets() {
  Offsets o;
  std::copy(std::begin(groupStart), std::end(groupStart), o.start.begin());
  std::copy(std::begin(groupEnd), std::end(groupEnd), o.end.begin());
  return o;
}

void setOffsets(const Offsets& o) {
  std::copy(o.start.begin(), o.start.end(), std::begin(groupStart));
  std::copy(o.end.begin(), o.end.end(), std::begin(groupEnd));
}

std::string describe(const Offsets& o) {
  std::string out;
  for (std::size_t n = 1; n < kGroupSlots; ++n)
    out += " " + std::to_string(o.start[n]) + "-" + std::to_string(o.end[n]);
  return out;
}

// Random patterns and texts, two searches of each compiled pattern from random places (the
// second sees the offsets the first left), against plain backtracking: the same match and
// the same offsets after every search, found or not; and the automaton, run directly on code
// without back-references, agrees as well.
TEST(PatternMatch, AgreesWithPlainBacktrackingIncludingTheOffsets) {
  const char16_t* pieces[] = {u"a",   u"b",   u".", u"[ab]", u"[^a]", u"\\(", u"\\)",
                              u"\\1", u"\\2", u"*", u"*",    u"+",    u"-",   u"^",
                              u"$",   u"\\",  u"A", u"[]",   u"c"};
  std::uint32_t seed = 2024;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  int compiled = 0;
  int withoutMatch = 0;
  for (int round = 0; round < 30000; ++round) {
    std::u16string pattern;
    for (std::uint32_t k = 1 + next(8); k > 0; --k)
      pattern += pieces[next(sizeof pieces / sizeof pieces[0])];
    std::u16string text(next(9), u'a');
    for (char16_t& c : text)
      c = u"abcA"[next(4)];
    const bool ignoreCase = next(3) == 0;
    if (compilePattern(pattern.c_str()) != 0) continue;
    ++compiled;
    const bool automaton = !pattern_detail::backReferences;
    Offsets before = offsets();
    for (int search = 0; search < 2; ++search) {
      const std::size_t from = next(static_cast<std::uint32_t>(text.size()) + 1);
      std::int32_t s = -1, e = -1, ps = -1, pe = -1;
      const bool found = matchPatternSized(text.c_str(), text.size(), from, &s, &e, ignoreCase);
      const Offsets got = offsets();
      setOffsets(before);
      const bool want = plain::search(text.c_str(), text.size(), from, ignoreCase, ps, pe);
      const Offsets expected = offsets();
      const std::string what = u8(pattern) + " on \"" + u8(text) + "\" from " +
                               std::to_string(from) + (ignoreCase ? " ignoring case" : "");
      ASSERT_EQ(found, want) << what;
      if (found) {
        ASSERT_EQ(s, ps) << what;
        ASSERT_EQ(e, pe) << what;
      } else {
        ++withoutMatch;
      }
      ASSERT_EQ(got, expected) << what << ": got" << describe(got) << ", want"
                               << describe(expected);
      if (automaton) {
        setOffsets(before);
        std::size_t as = 0, ae = 0;
        ASSERT_EQ(
            pattern_detail::searchByAutomaton(text.c_str(), text.size(), from, ignoreCase, as, ae),
            want)
            << what << " (automaton)";
        if (want) {
          ASSERT_EQ(static_cast<std::int32_t>(as), ps) << what << " (automaton)";
          ASSERT_EQ(static_cast<std::int32_t>(ae), pe) << what << " (automaton)";
        }
        ASSERT_EQ(offsets(), expected)
            << what << " (automaton): got" << describe(offsets()) << ", want" << describe(expected);
      }
      setOffsets(expected);
      before = expected;
    }
  }
  EXPECT_GT(compiled, 10000);  // the mix gives enough valid patterns
  EXPECT_GT(withoutMatch, 1000);
}

}  // namespace
