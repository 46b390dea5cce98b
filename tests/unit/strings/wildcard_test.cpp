// The host's wildcard match, element by element, with alternatives, negation, lists and
// the backquote; through ovutWcMatchEx as modules call it.
#include <gtest/gtest.h>

#include <string>

#include "ov/ovut.h"
#include "ovwin/text.h"
#include "wildcard.h"

namespace {

TEST(Wildcard, Syntax) {
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    bool matches;
  };
  const Case cases[] = {
      // Literals: the whole text, with case.
      {u"abc", u"abc", true},
      {u"abc", u"ab", false},
      {u"abc", u"ABC", false},
      {u"", u"", true},
      {u"a", u"", false},
      // # one digit, @ one letter, . one character that is neither.
      {u"a1", u"@#", true},
      {u"a\u0663", u"@#", true},  // a digit of another script
      {u"1a", u"@#", false},
      {u"\u00e9", u"@", true},
      {u"-", u".", true},
      {u" ", u".", true},
      {u"a", u".", false},
      {u"7", u".", false},
      // ? one character, * any run.
      {u"abc", u"a?c", true},
      {u"ac", u"a?c", false},
      {u"", u"*", true},
      {u"abc", u"*", true},
      {u"abc", u"a*", true},
      {u"abc", u"*c", true},
      {u"abc", u"*b*", true},
      {u"abc", u"*d*", false},
      {u"aXbXc", u"a*b*c", true},
      {u"abcbd", u"*b?", true},
      {u"ab", u"a**b", true},
      // ~ first negates.
      {u"abc", u"~a*", false},
      {u"xbc", u"~a*", true},
      {u"", u"~", false},  // "~" alone: any text but the empty one
      {u"x", u"~", true},
      {u"a~b", u"a~b", true},  // not first: itself
      // [...] one listed, [~...] one not listed, - a range.
      {u"b", u"[abc]", true},
      {u"d", u"[abc]", false},
      {u"d", u"[~abc]", true},
      {u"b", u"[~abc]", false},
      {u"m", u"[a-z]", true},
      {u"M", u"[a-z]", false},
      {u"-", u"[a-]", true},
      {u"-", u"[-a]", true},
      {u"-", u"[a-c-e]", true},
      {u"d", u"[a-c-e]", false},
      {u"x", u"[]", false},
      {u"x", u"[~]", true},
      {u"]", u"[`]]", true},
      {u"~", u"[`~a]", true},
      {u"[", u"[", true},  // an unclosed "[" is itself
      {u"[ab", u"[ab", true},
      {u"a1", u"[a-c]#", true},
      // , separates alternatives; each may begin with its own ~.
      {u"b", u"a,b", true},
      {u"c", u"a,b", false},
      {u"", u"a,", true},
      {u"abc", u"x*,*c", true},
      {u"abc", u"~a*,b*", false},
      {u"bcd", u"~a*,x*", true},
      {u"a,b", u"[,]", false},
      {u",", u"[,]", true},
      // ` makes the next character itself.
      {u"#", u"`#", true},
      {u"1", u"`#", false},
      {u"*", u"`*", true},
      {u"ab", u"`*", false},
      {u"a,b", u"a`,b", true},
      {u"~a", u"`~a", true},
      {u"`", u"`", true},
      {u"`", u"``", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ovhost::wildcardMatch(c.text, c.pattern, false), c.matches)
        << '"' << ovwin::toUtf8(c.text) << "\" against \"" << ovwin::toUtf8(c.pattern) << '"';
  }
}

TEST(Wildcard, IgnoringCase) {
  EXPECT_TRUE(ovhost::wildcardMatch(u"ABC", u"abc", true));
  EXPECT_TRUE(ovhost::wildcardMatch(u"\u00c9t\u00e9", u"\u00e9T*", true));
  EXPECT_TRUE(ovhost::wildcardMatch(u"M", u"[a-z]", true));
  EXPECT_TRUE(ovhost::wildcardMatch(u"m", u"[A-Z]", true));
  EXPECT_FALSE(ovhost::wildcardMatch(u"M", u"[~a-z]", true));
  EXPECT_FALSE(ovhost::wildcardMatch(u"ABD", u"abc", true));
}

TEST(Wildcard, ThroughTheHostCall) {
  EXPECT_EQ(ovutWcMatchEx(u"Layer-12", u"LAYER-##", true), kStatusNormal);
  EXPECT_EQ(ovutWcMatchEx(u"Layer-12", u"LAYER-##", false), kStatusError);
  EXPECT_EQ(ovutWcMatchEx(nullptr, u"", false), kStatusNormal);
  EXPECT_EQ(ovutWcMatchEx(u"x", nullptr, false), kStatusError);
}

TEST(Wildcard, LongTextsWithManyStarsStayLinear) {
  const std::u16string text(20000, u'a');
  EXPECT_FALSE(ovhost::wildcardMatch(text, u"*a*a*a*a*a*a*a*a*a*a*b", false));
  EXPECT_TRUE(ovhost::wildcardMatch(text + u"b", u"*a*a*a*a*a*a*a*a*a*a*b", false));
}

}  // namespace
