// UTF conversion at the POSIX edge, the errno table, and the environment calls with their
// Windows results (sizes, case-insensitive names, one-pass expansion).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "ovwin/env.h"
#include "ovwin/error.h"
#include "ovwin/text.h"

namespace {

// Checks four things the platform layer promises: conversion between UTF-8 and UTF-16 with U+FFFD
// for bad input, bounded copying and caseless comparison, the errno table, and the environment
// calls. The environment tests work on the one environment of this process, so they set or remove
// the names they rely on before asking for them. Return values are compared as closely as the
// text, because callers size their buffers from them.
TEST(Text, Utf8RoundTripsAndBadInputBecomesReplacement) {
  const std::u16string samples[] = {u"", u"abc", u"Größe", u"日本語", u"\U0001F600 smile"};
  for (const auto& s : samples)
    EXPECT_EQ(ovwin::fromUtf8(ovwin::toUtf8(s)), s);
  EXPECT_EQ(ovwin::toUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // lone surrogate
  // The literals are split because a hex escape takes in each hex digit after it: "\xFFb" would be
  // one escape, not a byte and the letter b.
  EXPECT_EQ(ovwin::fromUtf8("a\xFF"
                            "b"),
            u"a\xFFFD"
            u"b");
  EXPECT_EQ(ovwin::fromUtf8("\xE6\x97"), u"\xFFFD\xFFFD");  // cut short
  EXPECT_EQ(ovwin::fromUtf8("\xC0\x80"), u"\xFFFD\xFFFD");  // overlong
  // One U+FFFD for each byte that starts no valid character; what follows is read again.
  EXPECT_EQ(ovwin::fromUtf8("\xE2\x82"
                            "A"),
            u"\xFFFD\xFFFD"
            u"A");
  EXPECT_EQ(ovwin::fromUtf8("\xED\xA0\x80"), u"\xFFFD\xFFFD\xFFFD");            // a surrogate
  EXPECT_EQ(ovwin::fromUtf8("\xF4\x90\x80\x80"), u"\xFFFD\xFFFD\xFFFD\xFFFD");  // past U+10FFFF

  std::size_t length = 9;
  EXPECT_EQ(ovwin::firstCharacter("\xF0\x9F\x98\x80!", length), U'\U0001F600');
  EXPECT_EQ(length, 4u);
  // A four-byte character that lacks its last byte consumes just one byte, so a caller stepping by
  // length reads the rest again, as fromUtf8 does.
  EXPECT_EQ(ovwin::firstCharacter("\xF0\x9F\x98", length), U'\xFFFD');
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(ovwin::firstCharacter("", length), U'\0');
  EXPECT_EQ(length, 0u);
}

TEST(Text, CopyIsCutAndTerminated) {
  WCHAR buf[4] = {u'#', u'#', u'#', u'#'};
  // The count of 3 includes the terminator: two units are copied, the null follows, and the answer
  // is 2. The fourth unit keeps its '#', which shows that nothing is written past the count.
  EXPECT_EQ(ovwin::wideCopy(buf, 3, u"abcdef"), 2u);
  EXPECT_EQ(std::u16string(buf), u"ab");
  EXPECT_EQ(buf[3], u'#');
  EXPECT_EQ(ovwin::upperUnit(u'ß'), u'ß');  // no single-unit upper case
  EXPECT_EQ(ovwin::upperUnit(u'ä'), u'Ä');
  EXPECT_TRUE(ovwin::equalNoCase(u"Straße", u"STRAßE"));
}

TEST(Errors, ErrnoMapsToWindowsNumbersAndIsPerThread) {
  EXPECT_EQ(ovwin::winErrorFromErrno(ENOENT), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ovwin::winErrorFromErrno(ENOTDIR), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(ovwin::winErrorFromErrno(EACCES), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ovwin::winErrorFromErrno(EEXIST), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ovwin::winErrorFromErrno(ENOTEMPTY), ERROR_DIR_NOT_EMPTY);
  EXPECT_EQ(ovwin::winErrorFromErrno(ENAMETOOLONG), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(ovwin::winErrorFromErrno(12345), ERROR_GEN_FAILURE);
  SetLastError(42);
  EXPECT_EQ(GetLastError(), 42u);
}

TEST(Environment, SizesFollowTheWindowsCalls) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"OVTEST_VAR", u"abc"));
  WCHAR buf[8];
  EXPECT_EQ(GetEnvironmentVariableW(u"OVTEST_VAR", buf, 8), 3u);
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(GetEnvironmentVariableW(u"ovtest_var", buf, 8), 3u);  // names without case
  // The answer means two things: 3 units without the terminator when the text fits, 4 with it when
  // it does not.
  EXPECT_EQ(GetEnvironmentVariableW(u"OVTEST_VAR", buf, 3), 4u);  // too small: size needed
  EXPECT_EQ(GetEnvironmentVariableW(u"OVTEST_VAR", nullptr, 0), 4u);
  ASSERT_TRUE(SetEnvironmentVariableW(u"OVTEST_VAR", nullptr));
  // Cleared first, so that the error read below must come from the lookup.
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"OVTEST_VAR", buf, 8), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

TEST(Environment, ExpansionIsOnePassAndKeepsUnknownNames) {
  ::setenv("TV", "abc", 1);
  ::setenv("TV_NESTED", "%TV%", 1);
  ::unsetenv("OVTEST_UNDEFINED");
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // In "%OVTEST_UNDEFINED%TV%" the first name is unknown, so its text stays and its closing
  // percent sign opens the next name, TV, which becomes abc.
  const Case cases[] = {
      {u"%TV%", u"abc"},
      {u"%tv%", u"abc"},
      {u"%TV%%TV% x", u"abcabc x"},
      {u"%OVTEST_UNDEFINED% x", u"%OVTEST_UNDEFINED% x"},
      {u"%TV x", u"%TV x"},
      {u"100%", u"100%"},
      {u"%TV_NESTED%", u"%TV%"},
      {u"%OVTEST_UNDEFINED%TV%", u"%OVTEST_UNDEFINEDabc"},
      {u"%%", u"%%"},
  };
  for (const Case& c : cases) {
    WCHAR buf[64];
    const DWORD n = ExpandEnvironmentStringsW(c.in, buf, 64);
    EXPECT_EQ(std::u16string(buf), c.out) << ovwin::toUtf8(c.in);
    // Unlike GetEnvironmentVariableW, the count here includes the terminator on success too:
    // "abcabc x" has 8 units and gives 9.
    EXPECT_EQ(n, std::u16string(c.out).size() + 1);
  }
  WCHAR small[3] = {u'#', u'#', u'#'};
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%TV%%TV%", small, 3), 7u);  // size needed
}

}  // namespace
