// Matrices, vectors and point measurements of the module interface, and the drawing's UCS
// with the two point conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "geometry/ucs.h"
#include "geometry_fixture.h"
#include "ov/db.h"
#include "ov/ovut.h"

namespace {

using geotest::near;
using geotest::Point;
using Vec = OvGeVector3d;
constexpr double kPi = std::numbers::pi;

// Each case builds one matrix and moves one point whose image can be worked out by hand. The
// comparison allows 1e-12 because a cosine of kPi / 2 in doubles is not quite zero.
TEST(Matrix, BuildersMoveKnownPoints) {
  struct Case {
    const char* name;
    std::function<void(OvGeMatrix3d&)> build;
    Point in, out;
  };
  const Case cases[] = {
      {"align: a translation",
       [](OvGeMatrix3d& m) {
         // Both frames have the same axes, so only the origins count: (4, 6, 8) less (1, 2, 3) is
         // a shift by (3, 4, 5), which takes (1, 1, 1) to (4, 5, 6).
         m.setToAlignCoordSys({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 6, 8}, {1, 0, 0},
                              {0, 1, 0}, {0, 0, 1});
       },
       {1, 1, 1},
       {4, 5, 6}},
      // The first system is turned a quarter about Z and stretched along its X: its point
      // (1, 1, 0), world (-1, 4, 0), goes to the world's (1, 1, 0).
      {"align: turned, scaled frames",
       [](OvGeMatrix3d& m) {
         m.setToAlignCoordSys({0, 2, 0}, {0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0},
                              {0, 1, 0}, {0, 0, 1});
       },
       {-1, 4, 0},
       {1, 1, 0}},
      {"rotation about Z through a centre",
       [](OvGeMatrix3d& m) {
         // Relative to the centre the point is (1, 0, 5). A quarter turn makes that (0, 1, 5), and
         // adding the centre back gives (1, 2, 5).
         m.setToRotation(kPi / 2, {0, 0, 1}, {1, 1, 0});
       },
       {2, 1, 5},
       {1, 2, 5}},
      {"rotation about a long tilted axis",
       [](OvGeMatrix3d& m) {
         // A third of a turn about the diagonal carries X to Y, Y to Z and Z to X. The axis is not
         // of unit length, so the case fails if its length leaks into the matrix.
         m.setToRotation(2 * kPi / 3, {3, 3, 3}, {0, 0, 0});
       },
       {1, 0, 0},
       {0, 1, 0}},
      {"clockwise for a negative angle",
       [](OvGeMatrix3d& m) {
         m.setToRotation(-kPi / 2, {0, 0, 1}, {0, 0, 0});
       },
       {0, 1, 0},
       {1, 0, 0}},
      {"scaling about a centre",
       [](OvGeMatrix3d& m) {
         // The offset from the centre, (1, 0, -1), grows to (3, 0, -3), so the point lands on (4,
         // 1, -2).
         m.setToScaling(3, {1, 1, 1});
       },
       {2, 1, 0},
       {4, 1, -2}},
      {"translation",
       [](OvGeMatrix3d& m) {
         m.setToTranslation({1, -2, 3});
       },
       {0, 0, 0},
       {1, -2, 3}},
  };
  for (const Case& c : cases) {
    OvGeMatrix3d m;
    c.build(m);
    EXPECT_TRUE(near(m.apply(c.in), c.out, 1e-12)) << c.name;
  }
}

TEST(Matrix, ProductAppliesTheRightFactorFirstAndVectorsIgnoreTheTranslation) {
  OvGeMatrix3d move, turn;
  move.setToTranslation({10, 0, 0});
  turn.setToRotation(kPi / 2, {0, 0, 1}, {0, 0, 0});
  // Moving first gives (11, 0, 0), which the turn takes to (0, 11, 0). In the other order the turn
  // gives (0, 1, 0) and the move then adds 10 to x.
  EXPECT_TRUE(near((turn * move).apply({1, 0, 0}), {0, 11, 0}, 1e-12));
  EXPECT_TRUE(near((move * turn).apply({1, 0, 0}), {10, 1, 0}, 1e-12));
  // A factor may be the matrix itself.
  OvGeMatrix3d twice = turn;
  // Both factors are also the destination, so no entry may be overwritten while the product still
  // needs it. Two quarter turns make a half turn.
  twice.setToProduct(twice, twice);
  EXPECT_TRUE(near(twice.apply({1, 0, 0}), {-1, 0, 0}, 1e-12));
  const Vec v = (turn * move).applyToVector({1, 0, 0});
  EXPECT_TRUE(near({v.x, v.y, v.z}, {0, 1, 0}, 1e-12));
}

TEST(Matrix, InputsWithoutAnAnswerLeaveTheIdentity) {
  const auto isIdentity = [](const OvGeMatrix3d& m) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        if (m.entry[r][c] != (r == c ? 1.0 : 0.0)) return false;
      }
    }
    return true;
  };
  OvGeMatrix3d m;
  // The matrix is set to a scaling before every refused call, so a builder that merely left it
  // untouched would not pass as the identity.
  m.setToScaling(2, {0, 0, 0});
  EXPECT_TRUE(isIdentity(m.setToRotation(1, {0, 0, 0}, {1, 2, 3})));  // no axis
  m.setToScaling(2, {0, 0, 0});
  EXPECT_TRUE(isIdentity(m.setToRotation(NAN, {0, 0, 1}, {0, 0, 0})));
  m.setToScaling(2, {0, 0, 0});
  EXPECT_TRUE(isIdentity(m.setToRotation(1, {INFINITY, 0, 1}, {0, 0, 0})));
  m.setToScaling(2, {0, 0, 0});
  // Axes in one plane span no space: no system to align from.
  EXPECT_TRUE(isIdentity(m.setToAlignCoordSys({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 5, 5},
                                              {1, 0, 0}, {0, 1, 0}, {0, 0, 1})));
}

TEST(Measures, AngleDistanceAndCrossProduct) {
  struct AngleCase {
    double to[3];
    double angle;
  };
  const double origin[3] = {0, 0, 0};
  // The angle is measured in the XY plane, so the 9 in (3, 5, 9) has no effect and (0, 0, 4),
  // which has no direction there, gives 0. For (1, -1e-300, 0), adding a full turn to the tiny
  // negative angle would round to 2 * kPi itself, which lies outside the half-open range, so 0 is
  // expected.
  for (const AngleCase& c : std::initializer_list<AngleCase>{{{1, 0, 0}, 0},
                                                             {{3, 5, 9}, std::atan2(5, 3)},
                                                             {{-1, 0, 0}, kPi},
                                                             {{0, -2, 0}, 1.5 * kPi},
                                                             {{1, -1e-300, 0}, 0},
                                                             {{0, 0, 4}, 0}}) {
    const double a = ovutAngle(origin, c.to);
    EXPECT_NEAR(a, c.angle, 1e-15) << c.to[0] << "," << c.to[1];
    EXPECT_TRUE(a >= 0 && a < 2 * kPi);
  }
  const double p[3] = {1, 2, 2}, q[3] = {1e200, 0, 0}, r[3] = {-1e200, 0, 0};
  EXPECT_EQ(ovutDistance(origin, p), 3);
  EXPECT_EQ(ovutDistance(q, r), 2e200);  // no overflow on the way
  // The squares, 1e-400, underflow to zero, so a plain root of the sum of squares would answer 0
  // here.
  EXPECT_EQ(Point(1e-200, 0, 0).distanceTo({0, 1e-200, 0}), std::sqrt(2.0) * 1e-200);
  const Vec z = Vec(1, 0, 0).crossProduct({0, 1, 0});
  EXPECT_TRUE(near({z.x, z.y, z.z}, {0, 0, 1}, 0));
}

class Ucs : public geotest::GeometryTest {};

TEST_F(Ucs, RotatedUcsConvertsPointsAndDisplacements) {
  std::u16string why;
  // A UCS at (10, 0, 0) turned a quarter about Z; a Y direction not quite across X is
  // straightened.
  ASSERT_TRUE(ovhost::setUcs(doc(), {10, 0, 0}, {0, 2, 0}, {-1, 0.5, 0}, why));
  // X is normalised to (0, 1, 0). Taking its share, 0.5, out of the given Y leaves (-1, 0, 0).
  EXPECT_EQ(eval(u"(getvar \"UCSYDIR\")"), "(-1.0 0.0 0.0)");
  const double ucs[3] = {1, 2, 3};
  double wcs[3], back[3];
  ASSERT_EQ(ovdbUcs2Wcs(ucs, wcs, false), kStatusNormal);
  // The origin (10, 0, 0) plus 1 along X (0, 1, 0), 2 along Y (-1, 0, 0) and 3 along Z gives (8,
  // 1, 3).
  EXPECT_TRUE(near({wcs[0], wcs[1], wcs[2]}, {8, 1, 3}, 1e-12));
  ASSERT_EQ(ovdbWcs2Ucs(wcs, back, false), kStatusNormal);
  EXPECT_TRUE(near({back[0], back[1], back[2]}, {1, 2, 3}, 1e-12));
  ASSERT_EQ(ovdbUcs2Wcs(ucs, wcs, true), kStatusNormal);  // the origin does not act
  EXPECT_TRUE(near({wcs[0], wcs[1], wcs[2]}, {-2, 1, 3}, 1e-12));
  // The same array may be both sides.
  double inPlace[3] = {8, 1, 3};
  // All three coordinates have to be read before the first is written, or the later ones would be
  // computed from converted values.
  ASSERT_EQ(ovdbWcs2Ucs(inPlace, inPlace, false), kStatusNormal);
  EXPECT_TRUE(near({inPlace[0], inPlace[1], inPlace[2]}, {1, 2, 3}, 1e-12));

  // Refused in turn: parallel axes, an X axis of no length, and an origin that is not a number.
  EXPECT_FALSE(ovhost::setUcs(doc(), {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, why));
  EXPECT_FALSE(ovhost::setUcs(doc(), {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, why));
  EXPECT_FALSE(ovhost::setUcs(doc(), {NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}, why));
  EXPECT_EQ(eval(u"(getvar \"UCSORG\")"), "(10.0 0.0 0.0)");  // a refused UCS changes nothing
}

}  // namespace
