// Plain search and replacement, plain and with patterns: the worked examples, group
// references, matches of length 0, and results longer than the working buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ovwin/crt.h"
#include "ovwin/text.h"
#include "string/find_text.h"
#include "string/pattern.h"
#include "string/replace.h"

namespace {

using vext::findText;
using vext::kTextNotFound;
using vext::replaceText;

std::string u8(std::u16string_view s) {
  return ovwin::toUtf8(s);
}

TEST(FindText, WithAndWithoutCase) {
  struct Case {
    const char16_t* what;
    const char16_t* where;
    bool ignoreCase;
    std::size_t at;
  };
  const Case cases[] = {
      {u"b", u"abc", false, 1},
      {u"B", u"abc", false, kTextNotFound},
      {u"B", u"abc", true, 1},
      {u"abcd", u"abc", false, kTextNotFound},
      {u"abcd", u"abc", true, kTextNotFound},
      {u"", u"abc", false, 0},
      {u"", u"", false, 0},
      {u"", u"", true, 0},
      {u"c", u"abc", true, 2},  // at the very end
      {u"ANA", u"banana", true, 1},
      {u"\u00c9T\u00c9", u"l'\u00e9t\u00e9", true, 2},
      {u"aab", u"aaab", false, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findText(c.where, c.what, c.ignoreCase), c.at) << u8(c.what) << " in " << u8(c.where);
  }
}

// The search looks for the first character eight units at a time: against a plain loop over
// every place, on texts that put occurrences at every offset from a block's edge and mix in
// units that lower-case alike (K, k and the Kelvin sign; I, i and the dotted capital I).
TEST(FindText, AgreesWithComparingAtEveryPlace) {
  const char16_t alphabet[] = {u'a', u'b', u'k', u'K', u'\u212a', u'i', u'I', u'\u0130', 0};
  std::uint32_t seed = 7;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 20000; ++round) {
    std::u16string where(next(40), u'a');
    for (char16_t& c : where)
      c = alphabet[next(sizeof alphabet / sizeof alphabet[0])];
    std::u16string what(next(4), u'a');
    for (char16_t& c : what)
      c = alphabet[next(sizeof alphabet / sizeof alphabet[0])];
    for (bool ignoreCase : {false, true}) {
      std::size_t want = kTextNotFound;
      for (std::size_t i = 0; what.size() <= where.size() && i <= where.size() - what.size(); ++i) {
        const bool same = ignoreCase ? _wcsnicmp(where.data() + i, what.data(), what.size()) == 0
                                     : where.compare(i, what.size(), what) == 0;
        if (same) {
          want = i;
          break;
        }
      }
      ASSERT_EQ(findText(where, what, ignoreCase), want)
          << u8(what) << " in " << u8(where) << (ignoreCase ? " ignoring case" : "");
    }
  }
}

TEST(Replace, WorkedExamples) {
  struct Case {
    const char16_t* what;
    const char16_t* with;
    const char16_t* text;
    bool ignoreCase;
    bool pattern;
    int count;
    const char16_t* result;
  };
  const Case cases[] = {
      {u"a", u"xy", u"banana", false, false, 0, u"bxynxynxy"},
      {u"a", u"xy", u"banana", false, false, 2, u"bxynxyna"},
      {u"A", u"-", u"Banana", true, false, 0, u"B-n-n-"},
      {u"b", u"\\1", u"abc", false, false, 0, u"a\\1c"},
      {u"[0-9]+", u"#", u"a12b345", false, true, 0, u"a#b#"},
      {u"\\(a+\\)\\(b+\\)", u"\\2\\1", u"xaabbby", false, true, 0, u"xbbbaay"},
      {u"\\(b\\)", u"(\\1)", u"abcb", false, true, 1, u"a(b)cb"},
      {u"b", u"[\\0]", u"abc", false, true, 0, u"a[abc]c"},
      {u"\\(", u"x", u"abc", false, true, 0, u"abc"},
      {u"", u"x", u"abc", false, false, 0, u"abc"},
      // Edge cases.
      {u"^a", u"b", u"aaa", false, true, 0, u"baa"},
      {u"a", u"b", u"xyz", false, false, 0, u"xyz"},
      {u"aa", u"b", u"aaaaa", false, false, 0, u"bba"},  // left to right, never overlapping
      {u"a", u"", u"banana", false, false, 0, u"bnn"},
      {u"a", u"", u"banana", false, true, 0, u"bnn"},
      {u"\\(b\\)", u"\\\\1", u"abc", false, true, 0, u"a\\bc"},  // two backslashes, a digit
      {u"b", u"x\\", u"abc", false, true, 0, u"ax\\c"},          // a final backslash
      {u"b", u"\\q", u"abc", false, true, 0, u"a\\qc"},
      {u"\\(b\\)", u"<\\5>", u"abc", false, true, 0, u"a<>c"},        // a group the pattern lacks
      {u"\\(b\\)", u"<\\\u0661>", u"abc", false, true, 0, u"a<b>c"},  // a digit of another script
      {u"B", u"x", u"abcb", true, true, 0, u"axcx"},
      {u"\\(a\\)\\1", u"-", u"aAaa", true, true, 0, u"--"},
      {u"a", u"b", u"aaa", false, false, 1, u"baa"},
      // Matches of length 0: the replacement once before each character, and at the end.
      {u"x*", u"-", u"abc", false, true, 0, u"-a-b-c-"},
      {u"x*", u"-", u"abc", false, true, 2, u"-a-bc"},
      {u"x*", u"-", u"", false, true, 0, u"-"},
      {u"a*", u"-", u"baaac", false, true, 0, u"-b--c-"},
      {u"$", u"!", u"abc", false, true, 0, u"abc"},  // "$" never matches a non-empty text
      {u"$", u"!", u"", false, true, 0, u"!"},
      {u"\\(\\)", u"[\\1]", u"ab", false, true, 0, u"[]a[]b[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u8(replaceText(c.what, c.with, c.text, c.ignoreCase, c.pattern, c.count)),
              u8(c.result))
        << u8(c.what) << " -> " << u8(c.with) << " in " << u8(c.text);
  }
}

TEST(Replace, ResultsLongerThanTheBufferComeBackWhole) {
  const std::u16string text(10000, u'a');
  EXPECT_EQ(replaceText(u"a", u"bb", text.c_str(), false, false, 0), std::u16string(20000, u'b'));
  EXPECT_EQ(replaceText(u"a", u"bb", text.c_str(), false, true, 0), std::u16string(20000, u'b'));
  const std::u16string big(20000, u'q');
  EXPECT_EQ(replaceText(u"q", u"q", big.c_str(), false, false, 0), big);
  EXPECT_EQ(replaceText(u"z", u"q", big.c_str(), false, false, 0), big);
  // A group of any length is inserted whole.
  const std::u16string group = u"<" + std::u16string(1000, u'g') + u">";
  EXPECT_EQ(replaceText(u"<\\(g*\\)>", u"\\1\\1", group.c_str(), false, true, 0),
            std::u16string(2000, u'g'));
  EXPECT_EQ(replaceText(u"x", u"\\0", (u"x" + big).c_str(), false, true, 0), u"x" + big + big);
}

// A result that would pass the limit fails, whichever piece would pass it: text copied, a
// replacement, a group's text; a result of exactly the limit fits.
TEST(Replace, AResultPastTheLimitFails) {
  struct Case {
    const char16_t* what;
    const char16_t* with;
    const char16_t* text;
    bool pattern;
    std::size_t limit;
    bool fits;
  };
  const Case cases[] = {
      {u"a", u"bb", u"aaaa", false, 8, true},   {u"a", u"bb", u"aaaa", false, 7, false},
      {u"a", u"b", u"aaaa", false, 4, true},    {u"a", u"b", u"aaaa", false, 3, false},
      {u"z", u"b", u"aaaa", false, 3, false},  // nothing replaced, the text alone is too long
      {u"x*", u"--", u"abc", true, 11, true},   {u"x*", u"--", u"abc", true, 10, false},
      {u"b", u"\\0\\0", u"abc", true, 8, true}, {u"b", u"\\0\\0", u"abc", true, 7, false},
      {u"", u"x", u"abc", false, 2, false},
  };
  for (const Case& c : cases) {
    std::u16string out = u"old";
    EXPECT_EQ(vext::replaceInto(out, c.what, c.with, c.text, false, c.pattern, 0, c.limit), c.fits)
        << u8(c.what) << " -> " << u8(c.with) << " in " << u8(c.text) << " within " << c.limit;
    if (c.fits) {
      EXPECT_EQ(out, replaceText(c.what, c.with, c.text, false, c.pattern, 0));
    } else {
      EXPECT_LE(out.size(), c.limit);
    }
  }
}

TEST(Replace, NullTextsReadAsEmpty) {
  EXPECT_EQ(replaceText(nullptr, u"x", u"abc", false, false, 0), u"abc");
  EXPECT_EQ(replaceText(u"b", nullptr, u"abc", false, false, 0), u"ac");
  EXPECT_EQ(replaceText(u"b", u"x", nullptr, false, true, 0), u"");
}

}  // namespace
