// The selection-set drag as a script calls it, on a scripted input: what each of the three
// drags answers for a pick, a keyword, a typed value and a cancel; the ortho rule, the
// elevation of a 2D base point, a turned UCS, the rubber band, the cursor code, the frames
// shown; the argument rules; and VEXT-SS-CLEAR-PREV.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "frame/doc_records.h"
#include "geometry/ucs.h"
#include "input_fixture.h"
#include "ov/oved.h"

namespace {

using inputtest::Display;
constexpr double kPi = std::numbers::pi;

class Drag : public inputtest::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    make(u"e", u"((0 . \"CIRCLE\") (10 1 0 0) (40 . 1.0))");
    eval(u"(setq ss (ssadd e))");
  }
  // The value of a call, kept in r for full precision.
  double real(std::u16string_view call) {
    eval(u"(setq r " + std::u16string(call) + u")");
    return global(u"r").asNumber();
  }
  // The set's extents shown in a frame, within rounding of the six numbers given.
  ::testing::AssertionResult boxNear(const Display& frame, std::array<double, 6> want) {
    std::string text = ovwin::toUtf8(detail(frame, u"set-extents"));
    for (char& c : text) {
      if (c == ',') c = ' ';
    }
    std::istringstream in(text);
    for (double w : want) {
      double v;
      if (!(in >> v) || std::fabs(v - w) > 1e-12) return ::testing::AssertionFailure() << text;
    }
    return ::testing::AssertionSuccess();
  }
  void orthoMode(int on) {
    eval(u"(setvar \"ORTHOMODE\" " + std::u16string(on ? u"1" : u"0") + u")");
  }
};

TEST_F(Drag, OrthoKeepsAMovementHorizontalOrVertical) {
  orthoMode(1);
  pick(3, 5);
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0))"), "(0.0 5.0 0.0)");
  pick(3, 5);
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-ROTATE ss '(0 0 0))"), kPi / 2);
  pick(3, 5);
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-SCALE ss '(0 0 0))"), 5.0);
  pick(3, 3);  // a tie goes vertical
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0))"), "(0.0 3.0 0.0)");
  // The callback constrains the cursor too: the frame is shown at the constrained point.
  EXPECT_EQ(detail(shownOf(u"drag-frame").back(), u"cursor"), u"0,3,0");
  orthoMode(0);
  pick(3, 5);
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0))"), "(3.0 5.0 0.0)");
}

TEST_F(Drag, A2dBasePointTakesTheElevation) {
  eval(u"(setvar \"ELEVATION\" 2.5)");
  pick(3, 4, 2.5);
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-SCALE ss '(0 0))"), 5.0);
  EXPECT_EQ(vext::activeDocumentRecord()->basePoint[2], 2.5);
  pick(3, 4, 0);
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-SCALE ss '(0 0))"), std::sqrt(25 + 6.25));
}

TEST_F(Drag, EachFrameShowsTheSetMovedTurnedOrScaled) {
  cursor(4, 0);
  cursor(5, 2);
  pick(5, 2);
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(1 0 0) \"To point: \")"), "(5.0 2.0 0.0)");
  const auto frames = shownOf(u"drag-frame");
  ASSERT_EQ(frames.size(), 3u);
  // The circle of radius 1 at (1,0) moved by (4,2).
  EXPECT_EQ(detail(frames[1], u"set-extents"), u"4,1,0 6,3,0");
  EXPECT_EQ(frames[1].text, u"1 0 0 4; 0 1 0 2; 0 0 1 0; 0 0 0 1");
  const auto drags = shownOf(u"drag");
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].text, u"To point: ");

  // A quarter turn about the base point (0,0): the circle goes to (0,1).
  pick(0, 7);
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-ROTATE ss '(0 0 0))"), kPi / 2);
  EXPECT_TRUE(boxNear(shownOf(u"drag-frame").back(), {-1, 0, 0, 1, 2, 0}));
  // Scaling by the cursor's distance, 3, about (0,0): the circle is at (3,0), radius 3.
  pick(0, 3);
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-SCALE ss '(0 0 0))"), 3.0);
  EXPECT_EQ(detail(shownOf(u"drag-frame").back(), u"set-extents"), u"0,-3,0 6,3,0");
}

TEST_F(Drag, ARotatedUcsTurnsAboutItsZAndMovesInItsPlane) {
  std::u16string why;
  // The UCS's XY plane is the world's XZ plane, its origin at (0,0,5).
  ASSERT_TRUE(ovhost::setUcs(doc(), {0, 0, 5}, {1, 0, 0}, {0, 0, 1}, why));
  pick(2, 3, 0);
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(1 1 0))"), "(2.0 3.0 0.0)");
  const vext::DocData* record = vext::activeDocumentRecord();
  EXPECT_EQ(record->basePoint[0], 1);
  EXPECT_EQ(record->basePoint[1], 0);
  EXPECT_EQ(record->basePoint[2], 6);
  EXPECT_EQ(record->rotationAxis[1], -1);  // UCS X x UCS Y = world (0,-1,0)
  // The frame moved the set by (1, 0, 2) in the world: UCS (1, 2, 0).
  EXPECT_EQ(detail(shownOf(u"drag-frame").back(), u"set-extents"), u"1,-1,2 3,1,2");
  pick(1, 2, 0);  // straight up the UCS's Y from its base point
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-ROTATE ss '(1 1 0))"), kPi / 2);
}
TEST_F(Drag, TypedTextAndKeywordsComeBackAsTheKindWants) {
  keyword(u"Undo");
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0))"), "\"Undo\"");
  keyword(u"Copy");
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-ROTATE ss '(0 0 0))"), "\"Copy\"");
  keyword(u"Reference");
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-SCALE ss '(0 0 0))"), "\"Reference\"");
  // A typed keyword of the script's initget, in its short form, comes back in full.
  eval(u"(initget \"Base eXit\")");
  type(u"x");
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0))"), "\"eXit\"");
  // Rotation and scaling take a typed value: the rotation through the angle units (degrees).
  type(u"90");
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-ROTATE ss '(0 0 0))"), kPi / 2);
  type(u"2.5");
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-SCALE ss '(0 0 0))"), 2.5);
  type(u"abc");
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-SCALE ss '(0 0 0))"), 0.0);
  type(u"north");  // no angle: the parser leaves the 0.0 it was given
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-ROTATE ss '(0 0 0))"), 0.0);
  // A typed point is a pick; "@" counts from the last point.
  type(u"@1,1");
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0))"), "(1.0 1.0 0.0)");
  // The move takes any text only when the script's initget allows it.
  eval(u"(initget 128)");
  type(u"hello");
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0))"), "\"hello\"");
}

TEST_F(Drag, TypedTextLongerThanTheBufferGivesNil) {
  keyword(std::u16string(300, u'k'));
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0))"), "nil");
  keyword(std::u16string(255, u'k'));
  EXPECT_EQ(eval(u"(strlen (VEXT-SS-DRAG-MOVE ss '(0 0 0)))"), "255");
  // The host never writes past the size it is given.
  WCHAR buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(ovedGetInput(buffer, 4), kStatusError);
  EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"kkk\0", 4));
  EXPECT_EQ(buffer[4], u'#');
}

TEST_F(Drag, CancelAndEnterGiveNilAndLeaveTheScreenRedrawn) {
  cursor(2, 2);
  cancel();
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0) \"To: \" T)"), "nil");
  ASSERT_FALSE(source_.shown.empty());
  EXPECT_EQ(source_.shown.back().kind, u"redraw");
  enter();
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-SCALE ss '(0 0 0))"), "nil");
  // An empty queue answers as a user who cancels.
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-ROTATE ss '(0 0 0))"), "nil");
}

TEST_F(Drag, TheRubberBandAndItsHighlight) {
  struct Case {
    const char16_t* tail;
    const char16_t* highlight;  // of the vector drawn, or none
  };
  for (const Case& c : {Case{u" T", u"1"}, Case{u" nil", u"0"}, Case{u" \"To: \"", nullptr},
                        Case{u" \"To: \" 5", u"1"}}) {
    source_.shown.clear();
    cursor(3, 4);
    pick(3, 4);
    eval(u"(VEXT-SS-DRAG-MOVE ss '(1 1 0)" + std::u16string(c.tail) + u")");
    const auto vectors = shownOf(u"vector");
    if (!c.highlight) {
      EXPECT_TRUE(vectors.empty()) << ovwin::toUtf8(c.tail);
      continue;
    }
    ASSERT_EQ(vectors.size(), 2u) << ovwin::toUtf8(c.tail);  // one per frame
    EXPECT_EQ(vectors[0].text, u"1,1,0 3,4,0");
    EXPECT_EQ(vectors[0].value, -1);
    EXPECT_EQ(detail(vectors[0], u"highlight"), c.highlight);
  }
}

TEST_F(Drag, CursorCodesOutsideZeroToTwoBecomeZero) {
  for (const auto& [code, passed] : {std::pair{u"2", 2}, {u"7", 0}, {u"-1", 0}, {u"1", 1}}) {
    pick(1, 1);
    eval(u"(VEXT-SS-DRAG-MOVE ss '(0 0 0) \"P\" T " + std::u16string(code) + u")");
    EXPECT_EQ(shownOf(u"drag").back().value, passed) << ovwin::toUtf8(code);
  }
}

TEST_F(Drag, BadArgumentListsPrintTheirMessage) {
  const struct {
    const char16_t* call;
    const char16_t* function;
  } cases[] = {
      {u"(VEXT-SS-DRAG-SCALE ss '(0 0 0) \"P\" T 1 2)", u"VEXT-SS-DRAG-SCALE"},
      {u"(VEXT-SS-DRAG-ROTATE '(0 0 0) ss)", u"VEXT-SS-DRAG-ROTATE"},
      {u"(VEXT-SS-DRAG-MOVE)", u"VEXT-SS-DRAG-MOVE"},
      {u"(VEXT-SS-DRAG-MOVE ss \"P\")", u"VEXT-SS-DRAG-MOVE"},
      {u"(VEXT-SS-DRAG-MOVE ss '(0 0 0) \"P\" T 1.0)", u"VEXT-SS-DRAG-MOVE"},
      {u"(VEXT-SS-DRAG-MOVE e '(0 0 0))", u"VEXT-SS-DRAG-MOVE"},
  };
  for (const auto& c : cases) {
    source_.shown.clear();
    EXPECT_TRUE(refused(c.call, c.function)) << ovwin::toUtf8(c.call);
    EXPECT_TRUE(source_.shown.empty()) << ovwin::toUtf8(c.call);  // no drag, no redraw
  }
}

TEST_F(Drag, ASelectionSetAloneDragsFromTheKeptBasePoint) {
  pick(2, 0);
  eval(u"(VEXT-SS-DRAG-MOVE ss '(2 2 0) T)");
  // The record keeps the base point and the rubber band of that call.
  source_.shown.clear();
  cursor(5, 6);
  pick(5, 6);
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss)"), "(5.0 6.0 0.0)");
  EXPECT_EQ(shownOf(u"drag-frame")[0].text, u"1 0 0 3; 0 1 0 4; 0 0 1 0; 0 0 0 1");
  EXPECT_EQ(shownOf(u"vector")[0].text, u"2,2,0 5,6,0");
  // Rotation and scaling measure from that base point too.
  pick(5, 6);
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-SCALE ss)"), 5.0);
  pick(2, 5);
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-ROTATE ss)"), kPi / 2);
}

TEST_F(Drag, WithoutARecordTheSetDoesNotFollowButTheResultStands) {
  vext::documentRecords.remove(vext::activeDocumentRecord());
  ASSERT_EQ(vext::activeDocumentRecord(), nullptr);
  cursor(1, 1);
  pick(3, 4);
  EXPECT_DOUBLE_EQ(real(u"(VEXT-SS-DRAG-SCALE ss '(0 0 0) T)"), 5.0);
  for (const Display& f : shownOf(u"drag-frame"))
    EXPECT_EQ(detail(f, u"shown"), u"no");
  EXPECT_TRUE(shownOf(u"vector").empty());
}

TEST_F(Drag, BasePointsThatAreNotFiniteGiveNoNumbersButNoCrash) {
  eval(u"(setq inf (* 1e308 10.0) nan (- inf inf))");
  cursor(1e308, -1e308);
  pick(3, 3);
  EXPECT_EQ(eval(u"(VEXT-SS-DRAG-MOVE ss (list inf 0 0) T)"), "(3.0 3.0 0.0)");
  // A move from infinity has no finite place to show the set at: no extents.
  EXPECT_EQ(detail(shownOf(u"drag-frame").back(), u"set-extents"), u"<none>");
  pick(3, 3);
  EXPECT_TRUE(std::isnan(real(u"(VEXT-SS-DRAG-SCALE ss (list 0 nan 0))")));
  pick(3, 3);
  EXPECT_TRUE(std::isnan(real(u"(VEXT-SS-DRAG-ROTATE ss (list nan 0 0))")));
  // A turn by an angle that is no number is the identity: the set shows where it is.
  EXPECT_EQ(detail(shownOf(u"drag-frame").back(), u"set-extents"), u"0,-1,0 2,1,0");
  EXPECT_EQ(eval(u"(length (ovhost:drag-svg \"" +
                 ovwin::fromUtf8(std::getenv("OVTEST_TMP") ? std::getenv("OVTEST_TMP") : "/tmp") +
                 u"/nan\"))"),
            "1");
}

TEST_F(Drag, ClearPreviousEmptiesThePreviousSetAndAnswersNothing) {
  for (const char16_t* call : {u"(VEXT-SS-CLEAR-PREV)", u"(VEXT-SS-CLEAR-PREV 1 \"x\")"}) {
    eval(u"(ssget \"X\")");
    ASSERT_NE(eval(u"(ssget \"P\")"), "nil");
    EXPECT_EQ(eval(call), "nil");
    EXPECT_EQ(eval(u"(ssget \"P\")"), "nil") << ovwin::toUtf8(call);
  }
}

}  // namespace

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST_F(Drag, TheFramesOfADragBecomePictures) {
  const std::string dir = std::getenv("OVTEST_TMP") ? std::getenv("OVTEST_TMP") : "/tmp";
  make(u"other", u"((0 . \"LINE\") (10 0 -5) (11 4 -5))");
  cursor(3, 1);
  pick(6, 2);
  eval(u"(VEXT-SS-DRAG-MOVE ss '(1 0 0) T)");
  const std::string prefix = dir + "/drag";
  EXPECT_EQ(eval(u"(length (ovhost:drag-svg \"" + ovwin::fromUtf8(prefix) + u"\"))"), "2");
  const std::string first = readFile(prefix + "-1.svg");
  const std::string second = readFile(prefix + "-2.svg");
  // The circle (its outline from its start point (2,0)) moved by (2,1), then by (5,2), in the
  // highlight colour; the line that is not dragged stays; each frame has its rubber band.
  EXPECT_NE(first.find("<path d=\"M4 -1 "), std::string::npos) << first;
  EXPECT_NE(second.find("<path d=\"M7 -2 "), std::string::npos) << second;
  EXPECT_NE(second.find("stroke=\"#ff6600\""), std::string::npos);
  EXPECT_NE(second.find("<path d=\"M0 5 L4 5\""), std::string::npos);
  EXPECT_NE(second.find("<line x1=\"1\" y1=\"0\" x2=\"6\" y2=\"-2\""), std::string::npos) << second;
  // Both frames share one view, so that they lie on top of each other.
  EXPECT_EQ(first.substr(0, first.find("stroke-width")),
            second.substr(0, second.find("stroke-width")));
}

}  // namespace
