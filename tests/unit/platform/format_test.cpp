// Typed formatting: the directives the resource texts and the module use, wrong kinds, and
// cutting to the buffer.
#include <gtest/gtest.h>

#include "ovwin/format.h"
#include "ovwin/text.h"

namespace {

using ovwin::formatW;
using ovwin::formatWTo;

TEST(Format, DirectivesAsWideFunctionsReadThem) {
  struct Case {
    std::u16string got;
    std::u16string want;
  };
  const Case cases[] = {
      {formatW(u"%s!", u"abc"), u"abc!"},
      {formatW(u"%d|%5d|%-5d|%05d", 42, 42, 42, -42), u"42|   42|42   |-0042"},
      {formatW(u"%ld %u %x %X", 100000L, 4294967295u, 255, 255), u"100000 4294967295 ff FF"},
      {formatW(u"%d", 4294967295u), u"-1"},  // %d reads 32 bits, as on Windows
      {formatW(u"%g %f %.2f", 1.5, 2.25, 3.14159), u"1.5 2.250000 3.14"},
      {formatW(u"%.3s|%5s|%-5s|", u"abcdef", u"ab", u"ab"), u"abc|   ab|ab   |"},
      {formatW(u"100%% %c", u'x'), u"100% x"},
      {formatW(u"%*d", 4, 7), u"   7"},
      {formatW(u"%hd", 65535), u"-1"},
      {formatW(u"%I64d", 1LL << 40), u"1099511627776"},
      {formatW(u"%q %"), u"%q %"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ovwin::toUtf8(c.got), ovwin::toUtf8(c.want));
}

TEST(Format, WrongKindsAndMissingValuesPrintHarmlessly) {
  EXPECT_EQ(formatW(u"[%d]", u"text"), u"[text]");
  EXPECT_EQ(formatW(u"[%s]", 12), u"[12]");
  EXPECT_EQ(formatW(u"[%s]", 2.5), u"[2.5]");
  EXPECT_EQ(formatW(u"[%s %d %f]"), u"[  ]");
  EXPECT_EQ(formatW(u"[%f]", 3), u"[3.000000]");
}

TEST(Format, OutputIsCutToTheBuffer) {
  WCHAR buf[6];
  for (WCHAR& c : buf)
    c = u'#';
  const std::size_t n = formatWTo(buf, 4, u"%s-%d", u"abcdef", 9);
  EXPECT_EQ(n, 8u);  // the whole text's length tells the caller it was cut
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(buf[4], u'#');  // nothing written beyond the given size
  EXPECT_EQ(formatWTo(buf, 0, u"x"), 1u);
  EXPECT_EQ(buf[0], u'a');
  // A huge width or precision cannot make the formatter write without bound.
  WCHAR small[8];
  formatWTo(small, 8, u"%999999999d|%.999999999f", 1, 1.0);
  EXPECT_EQ(ovwin::wideLength(small), 7u);
}

}  // namespace
