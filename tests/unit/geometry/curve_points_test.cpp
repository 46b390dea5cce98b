// VEXT-ENT-CURVEPOINTS and VEXT-ENT-GEOMEXTENTS as a script calls them: the points a curve
// is split into for a tolerance, the bounds that keep a tolerance of 0.0 finite, the
// thirds that catch an S-bend, the argument rules and their message, and entities that
// cannot answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "drawing/entity_geometry.h"
#include "geometry/curve_subdivision.h"
#include "geometry_fixture.h"

namespace {

using geotest::near;
using geotest::Point;
constexpr double kPi = std::numbers::pi;

class CurvePoints : public geotest::GeometryTest {
 protected:
  // The points of the curve held in symbol c for a tolerance, given as LISP text.
  std::vector<Point> pointsFor(std::u16string_view tolerance) {
    eval(u"(setq pts (VEXT-ENT-CURVEPOINTS c " + std::u16string(tolerance) + u"))");
    return points(u"pts");
  }
  // The largest distance of the curve from the polyline of pts, measured at many
  // parameters of the host's curve.
  double worstChordGap(const OvDbCurve& curve, const std::vector<Point>& pts) {
    const auto outline = ovhost::db::curveOutline(curve, 1e-7);
    double worst = 0;
    for (const Point& p : outline) {
      double best = INFINITY;
      for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Point& a = pts[i];
        const Point& b = pts[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        const double l2 = dx * dx + dy * dy + dz * dz;
        double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / l2 : 0;
        t = std::fmax(0, std::fmin(1, t));
        best = std::fmin(best, Point(a.x + t * dx, a.y + t * dy, a.z + t * dz).distanceTo(p));
      }
      worst = std::fmax(worst, best);
    }
    return worst;
  }
};

TEST_F(CurvePoints, CircleSplitsIntoQuartersThenEighths) {
  make(u"c", u"((0 . \"CIRCLE\") (10 0 0 0) (40 . 1.0))");
  const std::vector<Point> five = pointsFor(u"0.5");
  ASSERT_EQ(five.size(), 5u);
  for (int k = 0; k <= 4; ++k)
    EXPECT_TRUE(near(five[k], {std::cos(k * kPi / 2), std::sin(k * kPi / 2), 0}, 1e-15)) << k;
  EXPECT_EQ(pointsFor(u"-0.5").size(), 5u);  // the absolute value counts
  const std::vector<Point> nine = pointsFor(u"0.25");
  ASSERT_EQ(nine.size(), 9u);
  for (int k = 0; k <= 8; ++k)
    EXPECT_TRUE(near(nine[k], {std::cos(k * kPi / 4), std::sin(k * kPi / 4), 0}, 1e-15)) << k;
  // The first deviation of a unit circle is exactly 2.0: equal to the tolerance is no split.
  EXPECT_EQ(pointsFor(u"2.0").size(), 2u);
  EXPECT_EQ(pointsFor(u"1.99").size(), 3u);  // then 1.0 at the middle, 0.87 at the thirds
}

TEST_F(CurvePoints, ToleranceZeroOrTinyEndsBoundedAndFaithful) {
  make(u"c", u"((0 . \"CIRCLE\") (10 3 4 0) (40 . 10.0))");
  for (const char16_t* t : {u"0.0", u"1e-300"}) {
    const auto begin = std::chrono::steady_clock::now();
    const std::vector<Point> pts = pointsFor(t);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The size floor: 1e-7 of the circle's box diagonal ends every quarter at 2048 pieces.
    EXPECT_EQ(pts.size(), 8193u) << ovwin::toUtf8(t);
    EXPECT_LT(seconds, 30.0);
    EXPECT_TRUE(near(pts.front(), pts.back(), 0));
  }
  // A huge or infinite tolerance keeps the two ends only.
  EXPECT_EQ(pointsFor(u"1e300").size(), 2u);
  EXPECT_EQ(pointsFor(u"(* 1e308 10.0)").size(), 2u);
}

TEST_F(CurvePoints, StraightPiecesStayTwoPointsForAnyTolerance) {
  make(u"c", u"((0 . \"LINE\") (10 0 0 0) (11 10 0 0))");
  EXPECT_EQ(pointsFor(u"0.0").size(), 2u);
  // Coordinates whose middle point rounds: the law of cosines gives noise, not a split.
  make(u"c", u"((0 . \"LINE\") (10 0.1 0.2 0.3) (11 1.7 2.9 3.1))");
  const std::vector<Point> pts = pointsFor(u"0.0");
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_TRUE(near(pts[1], {1.7, 2.9, 3.1}, 0));
  make(u"c", u"((0 . \"POLYLINE\") (10 0.3 0.1) (10 5.7 0.1))");
  EXPECT_EQ(pointsFor(u"0.0").size(), 2u);
  // A line of no length: its two ends, which are the same point.
  make(u"c", u"((0 . \"LINE\") (10 1 2 3) (11 1 2 3))");
  EXPECT_EQ(eval(u"(VEXT-ENT-CURVEPOINTS c 0.0)"), "((1.0 2.0 3.0) (1.0 2.0 3.0))");
}

TEST_F(CurvePoints, ThirdsCatchAnSBendWhoseMiddleIsOnItsChord) {
  // The cubic from (0,0) to (3,0) through control points above and below: its middle point
  // is (1.5, 0), on the chord; at its thirds it is 2/9 off it.
  make(u"c",
       u"((0 . \"SPLINE\") (71 . 3) (40 . 0) (40 . 0) (40 . 0) (40 . 0) (40 . 1) (40 . 1)"
       u" (40 . 1) (40 . 1) (10 0 0 0) (10 1 1 0) (10 2 -1 0) (10 3 0 0))");
  const std::vector<Point> pts = pointsFor(u"0.1");
  ASSERT_GT(pts.size(), 3u);
  EXPECT_TRUE(near(pts[pts.size() / 2], {1.5, 0, 0}, 1e-15));
  const auto* curve = dynamic_cast<const OvDbCurve*>(drawing().entities().back());
  EXPECT_LE(worstChordGap(*curve, pts), 0.1);
}

TEST_F(CurvePoints, ArcsBulgesAndEllipsesStayWithinTheTolerance) {
  struct Case {
    const char16_t* list;
    double tolerance;
  };
  const Case cases[] = {
      {u"((0 . \"ARC\") (10 1 1 0) (40 . 5.0) (50 . 5.5) (51 . 1.0))", 0.01},
      {u"((0 . \"POLYLINE\") (70 . 1) (38 . 2.0) (10 0 0) (42 . 0.7) (10 4 0) (42 . -2.5)"
       u" (10 4 3) (10 0 3) (42 . 0.05))",
       0.001},
      {u"((0 . \"ELLIPSE\") (10 2 0 0) (11 3 4 0) (40 . 0.3) (41 . 1.0) (42 . 5.0))", 0.002},
      {u"((0 . \"SPLINE\") (71 . 2) (40 . 0) (40 . 0) (40 . 0) (40 . 1) (40 . 3) (40 . 3)"
       u" (40 . 3) (41 . 1) (41 . 4) (41 . 0.5) (41 . 1) (10 0 0 0) (10 1 3 1) (10 4 3 0)"
       u" (10 5 0 2))",
       0.003},
  };
  for (const Case& c : cases) {
    make(u"c", c.list);
    const std::vector<Point> pts =
        pointsFor(std::u16string(ovwin::fromUtf8(std::to_string(c.tolerance))));
    const auto* curve = dynamic_cast<const OvDbCurve*>(drawing().entities().back());
    Point start, end;
    ASSERT_EQ(curve->curveStartPoint(start), kOvOk);
    ASSERT_EQ(curve->curveEndPoint(end), kOvOk);
    ASSERT_GT(pts.size(), 2u) << ovwin::toUtf8(c.list);
    EXPECT_TRUE(near(pts.front(), start, 0));
    EXPECT_TRUE(near(pts.back(), end, 0));
    EXPECT_LE(worstChordGap(*curve, pts), c.tolerance) << ovwin::toUtf8(c.list);
  }
}

TEST_F(CurvePoints, ArgumentsOtherThanANameAndARealAreRefused) {
  make(u"c", u"((0 . \"CIRCLE\") (10 0 0 0) (40 . 1.0))");
  make(u"pt", u"((0 . \"POINT\") (10 1 2 3))");
  make(u"tx", u"((0 . \"TEXT\") (10 0 0) (40 . 1.0) (1 . \"A\"))");
  make(u"gone", u"((0 . \"LINE\") (10 0 0) (11 1 1))");
  eval(u"(entdel gone)");
  for (const char16_t* call :
       {u"(VEXT-ENT-CURVEPOINTS c 1)", u"(VEXT-ENT-CURVEPOINTS c)", u"(VEXT-ENT-CURVEPOINTS)",
        u"(VEXT-ENT-CURVEPOINTS c 0.1 0.1)", u"(VEXT-ENT-CURVEPOINTS \"c\" 0.1)",
        u"(VEXT-ENT-CURVEPOINTS c (- (* 1e308 10.0) (* 1e308 10.0)))",
        u"(VEXT-ENT-CURVEPOINTS pt 0.1)", u"(VEXT-ENT-CURVEPOINTS tx 0.1)",
        u"(VEXT-ENT-CURVEPOINTS gone 0.1)"}) {
    EXPECT_TRUE(refused(call, u"VEXT-ENT-CURVEPOINTS")) << ovwin::toUtf8(call);
  }
}

TEST_F(CurvePoints, CurvesThatCannotAnswerGiveNil) {
  auto s = std::make_unique<ovhost::db::Spline>();
  s->degree = 2;
  s->controlPoints = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  s->knots.assign(6, 1.0);  // repeated knots leave no domain
  put(u"c", std::move(s));
  EXPECT_EQ(eval(u"(VEXT-ENT-CURVEPOINTS c 0.1)"), "nil");
  EXPECT_EQ(eval(u"(VEXT-ENT-GEOMEXTENTS c)"), "nil");
  auto circle = std::make_unique<ovhost::db::Circle>();
  circle->center = {NAN, 0, 0};
  put(u"c", std::move(circle));
  EXPECT_EQ(eval(u"(VEXT-ENT-CURVEPOINTS c 0.1)"), "nil");
  EXPECT_EQ(eval(u"(VEXT-ENT-GEOMEXTENTS c)"), "nil");
}

TEST_F(CurvePoints, ExtentsOfEntitiesThatAreNoCurves) {
  make(u"pt", u"((0 . \"POINT\") (10 1 2 3))");
  EXPECT_EQ(eval(u"(VEXT-ENT-GEOMEXTENTS pt)"), "((1.0 2.0 3.0) (1.0 2.0 3.0))");
  // Three characters of 0.6 of the height each, turned a quarter: the box stands upright,
  // left of the position.
  make(u"tx", u"((0 . \"TEXT\") (10 10 0) (40 . 2.0) (1 . \"abc\") (50 . 1.5707963267948966))");
  EXPECT_EQ(eval(u"(mapcar '(lambda (p) (mapcar '(lambda (v) (/ (fix (* v 1e6)) 1e6)) p))"
                 u" (VEXT-ENT-GEOMEXTENTS tx))"),
            "((8.0 0.0 0.0) (10.0 3.6 0.0))");
  make(u"gone", u"((0 . \"CIRCLE\") (10 0 0) (40 . 1.0))");
  eval(u"(entdel gone)");
  EXPECT_EQ(eval(u"(VEXT-ENT-GEOMEXTENTS gone)"), "nil");
  put(u"hatch", std::make_unique<ovhost::db::ForeignEntity>(u"HATCH"));
  EXPECT_EQ(eval(u"(VEXT-ENT-GEOMEXTENTS hatch)"), "nil");
  for (const char16_t* call :
       {u"(VEXT-ENT-GEOMEXTENTS pt pt)", u"(VEXT-ENT-GEOMEXTENTS)", u"(VEXT-ENT-GEOMEXTENTS 5)"}) {
    EXPECT_TRUE(refused(call, u"VEXT-ENT-GEOMEXTENTS")) << ovwin::toUtf8(call);
  }
}

}  // namespace
