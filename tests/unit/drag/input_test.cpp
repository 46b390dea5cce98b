// The LISP input functions on a scripted input: typed points ("3,5", "3,5,1", "@dx,dy"),
// picks, values, keywords and their short forms, initget's rules, Enter and cancel; and
// the refusals that make a prompt ask again.
#include <gtest/gtest.h>

#include <numbers>

#include "input/typed_input.h"
#include "input_fixture.h"

namespace {

using ovhost::input::matchKeyword;
using ovhost::input::parsePoint;

// Calls the two parsers directly, with no host and no queue of events behind them.
TEST(TypedInput, PointsAndKeywords) {
  const OvGePoint3d ref(10, 20, 30);
  struct Case {
    const char16_t* text;
    bool ok;
    OvGePoint3d want;
  };
  // The third argument, 2, is the z of an absolute point typed with two numbers, so "3,5" gives
  // (3,5,2). A relative point takes its missing z from ref instead: "@1,-2" gives (10+1, 20-2,
  // 30). A bare "@" is ref itself. Text that overflows a double, such as 1e999, is refused like
  // text that is no number.
  for (const Case& c :
       {Case{u"3,5", true, {3, 5, 2}}, Case{u" 3 , 5 , 1 ", true, {3, 5, 1}},
        Case{u"@1,-2", true, {11, 18, 30}}, Case{u"@1,2,3", true, {11, 22, 33}},
        Case{u"@", true, {10, 20, 30}}, Case{u"-1.5e1,+2", true, {-15, 2, 2}},
        Case{u"3", false, {}}, Case{u"3,5,1,2", false, {}}, Case{u"3,,5", false, {}},
        Case{u"3,x", false, {}}, Case{u"nan,1", false, {}}, Case{u"1e999,1", false, {}},
        Case{u"", false, {}}}) {
    OvGePoint3d p;
    EXPECT_EQ(parsePoint(c.text, ref, 2, p), c.ok) << ovwin::toUtf8(c.text);
    if (c.ok) {
      EXPECT_TRUE(geotest::near(p, c.want, 0)) << ovwin::toUtf8(c.text);
    }
  }
  const std::vector<std::u16string> keywords = {u"LType", u"eXit", u"color", u"Width"};
  struct Match {
    const char16_t* typed;
    const char16_t* want;  // null: no keyword
  };
  // The capitals of a keyword are its shortest form, and case is ignored in what is typed. "lt"
  // and "LTY" reach LType, "l" is too short and "ltypes" runs past the end. For eXit the short
  // form is "x" alone, so "ex" fails while the full word passes. A keyword with no capitals, like
  // color, must be typed whole.
  for (const Match& m : {Match{u"lt", u"LType"}, Match{u"LTY", u"LType"}, Match{u"ltype", u"LType"},
                         Match{u"l", nullptr}, Match{u"ltypes", nullptr}, Match{u"x", u"eXit"},
                         Match{u"EXIT", u"eXit"}, Match{u"ex", nullptr}, Match{u"COLOR", u"color"},
                         Match{u"col", nullptr}, Match{u"w", u"Width"}, Match{u"wid", u"Width"},
                         Match{u"", nullptr}}) {
    const auto k = matchKeyword(keywords, m.typed);
    EXPECT_EQ(k.has_value(), m.want != nullptr) << ovwin::toUtf8(m.typed);
    // Keeps a failed expectation above from dereferencing an empty result.
    if (k && m.want) {
      EXPECT_EQ(*k, m.want);
    }
  }
}

class Input : public inputtest::InputTest {};

TEST_F(Input, GetpointTakesPicksTypedPointsAndRelativeOnes) {
  eval(u"(setvar \"ELEVATION\" 1.5)");
  type(u"3,5");
  EXPECT_EQ(eval(u"(getpoint \"From: \")"), "(3.0 5.0 1.5)");
  EXPECT_EQ(source_.prompts.back(), u"From: ");
  // "@" counts from the base point when there is one, else from the last point.
  type(u"@1,1");
  // The z comes from the base point, 0, and not from the ELEVATION of 1.5.
  EXPECT_EQ(eval(u"(getpoint '(10 10 0) \"To: \")"), "(11.0 11.0 0.0)");
  type(u"@0,2,1");
  // With no base point the offset counts from the previous answer: (11,11,0) plus (0,2,1).
  EXPECT_EQ(eval(u"(getpoint)"), "(11.0 13.0 1.0)");
  cursor(7, 7);  // a move is no answer
  pick(4, 4, 4);
  EXPECT_EQ(eval(u"(getpoint \"P: \")"), "(4.0 4.0 4.0)");
  EXPECT_EQ(eval(u"(getvar \"LASTPOINT\")"), "(4.0 4.0 4.0)");
}

TEST_F(Input, RefusedAnswersAskAgain) {
  // Both texts are queued first, so a single getpoint must use up the refused one and go on to the
  // next.
  type(u"somewhere");
  type(u"1,2");
  EXPECT_EQ(eval(u"(getpoint)"), "(1.0 2.0 0.0)");
  EXPECT_NE(host_->output().find(u"Invalid point."), std::u16string::npos);
  type(u"abc");
  pick(1, 1);
  type(u"2.25");
  EXPECT_EQ(eval(u"(getreal)"), "2.25");
  // initget 2 and 4: no zero and no negative value; 1: Enter is no answer.
  eval(u"(initget 7)");
  type(u"0");
  type(u"-3");
  enter();
  type(u"3");
  EXPECT_EQ(eval(u"(getreal)"), "3.0");
  enter();
  EXPECT_EQ(eval(u"(getreal)"), "nil");  // initget lasts one request only
}

TEST_F(Input, KeywordsCancelAndArbitraryText) {
  eval(u"(initget \"Yes No\")");
  type(u"n");
  EXPECT_EQ(eval(u"(getkword \"Sure? [Yes/No]: \")"), "\"No\"");
  eval(u"(initget \"Yes No\")");
  // Matches neither keyword, so the same call asks again and takes the Yes queued after it.
  type(u"maybe");
  keyword(u"Yes");
  EXPECT_EQ(eval(u"(getkword)"), "\"Yes\"");
  eval(u"(initget \"Close\")");
  type(u"c");
  EXPECT_EQ(eval(u"(getpoint)"), "\"Close\"");
  eval(u"(initget 128)");
  type(u"anything at all");
  EXPECT_EQ(eval(u"(getpoint)"), "\"anything at all\"");
  cancel();
  EXPECT_EQ(eval(u"(getpoint)"), "error: Function cancelled");
  EXPECT_EQ(eval(u"(getreal)"), "error: Function cancelled");  // the empty queue
  enter();
  EXPECT_EQ(eval(u"(getkword)"), "nil");
}

TEST_F(Input, DistancesAndAngles) {
  // Without a base point getdist takes two picks: the differences 3, 4 and 12 give sqrt(9+16+144)
  // = 13.
  pick(1, 1);
  pick(4, 5, 12);
  EXPECT_EQ(eval(u"(getdist)"), "13.0");
  EXPECT_EQ(source_.prompts.back(), u"Second point: ");
  eval(u"(initget 64)");  // in the XY plane
  pick(4, 5, 12);
  EXPECT_EQ(eval(u"(getdist '(1 1 0))"), "5.0");
  // Queued before LUNITS changes but read only by the getdist below, which makes 2*12+6 = 30 of
  // it.
  type(u"2'-6\"");
  eval(u"(setvar \"LUNITS\" 4)");
  EXPECT_EQ(eval(u"(getdist)"), "30.0");
  type(u"@3,0");
  EXPECT_EQ(eval(u"(getdist '(1 1 0))"), "3.0");
  type(u"45");
  EXPECT_EQ(eval(u"(rtos (getangle) 2 6)"), "\"0.785398\"");
  // Straight down from the base point is three quarters of a turn, 4.712389, so the angle is not
  // given as a negative one.
  pick(0, -1);
  EXPECT_EQ(eval(u"(rtos (getangle '(0 0 0)) 2 6)"), "\"4.712389\"");
}

}  // namespace
