// Search patterns as the system reads them: the translation of "*.*", "*.", "?" and a
// trailing ".", and matching without case.
#include <gtest/gtest.h>

#include <string>

#include "ovwin/file.h"
#include "ovwin/text.h"

namespace {

// One matcher call per row, so a new rule is added as a row. Matching is decided by the whole
// name: *.txt refuses a.txt.bak because text is left over after the last pattern character.
TEST(Wildcards, TheSystemsTranslationTable) {
  struct Case {
    std::u16string pattern;
    std::u16string name;
    bool matches;
  };
  const Case cases[] = {
      {u"*", u"README", true},
      {u"*", u".", true},
      {u"*", u"..", true},
      {u"*.*", u"README", true},
      {u"*.*", u"a.txt", true},
      {u"*.*", u"a.b.c", true},
      {u"*.*", u".", true},
      {u"*.", u"README", true},
      {u"*.", u"Makefile", true},
      {u"*.", u"a.txt", false},
      {u"*.txt", u"a.txt", true},
      {u"*.txt", u"a.b.txt", true},
      {u"*.txt", u"A.TXT", true},
      {u"*.txt", u"a.txt.bak", false},
      {u"*.txt", u"atxt", false},
      {u"*.txt", u".txt", true},
      {u"*.txt", u".", false},
      {u"a.*", u"a", true},
      {u"a.*", u"a.txt", true},
      {u"a.*", u"a.b.c", true},
      {u"a.*", u"ab.txt", false},
      {u"a?", u"a", true},
      {u"a?", u"ab", true},
      {u"a?", u"abc", false},
      {u"a??.txt", u"a.txt", true},
      {u"a??.txt", u"ab.txt", true},
      {u"a??.txt", u"abc.txt", true},
      {u"a??.txt", u"abcd.txt", false},
      {u"a?c", u"abc", true},
      {u"a?c", u"ac", false},
      {u"abc.", u"abc", true},
      {u"abc.", u"abcd", false},
      {u"x*y*z", u"xaybz", true},
      {u"x*y*z", u"xaybza", false},
      {u"Read*", u"rEADME", true},
      {u"\u00e4*.TXT", u"\u00c4rger.txt", true},
      {u"exact", u"EXACT", true},
      {u"exact", u"exact2", false},
      {u"*.tar.gz", u"x.tar.gz", true},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the message
    // names the pair that failed.
    EXPECT_EQ(ovwin::fileNameMatches(c.pattern, c.name), c.matches)
        << ovwin::toUtf8(c.pattern) << " on " << ovwin::toUtf8(c.name);
  }
}

TEST(Wildcards, ManyStarsOnALongNameStayCheap) {
  // A backtracking matcher would take exponential time here.
  const std::u16string pattern = std::u16string(60, u'*') + u"b";
  // Sixty stars can share out 255 letters in a vast number of ways, and with no b in the name
  // every one of them fails.
  EXPECT_FALSE(ovwin::fileNameMatches(pattern, std::u16string(255, u'a')));
  EXPECT_TRUE(ovwin::fileNameMatches(pattern, std::u16string(254, u'a') + u"b"));
}

}  // namespace
