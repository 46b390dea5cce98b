// The curve queries and extents of each entity kind, answered by the host: parameter
// ranges, points at parameters, closed curves whose ends are one point, the arcs of
// polyline bulges, and geometry that cannot be answered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "drawing/entity_geometry.h"
#include "geometry_fixture.h"

namespace {

using namespace ovhost::db;
using geotest::near;
using geotest::Point;
constexpr double kPi = std::numbers::pi;

bool sameBits(const Point& a, const Point& b) {
  return std::memcmp(&a.x, &b.x, sizeof(double)) == 0 &&
         std::memcmp(&a.y, &b.y, sizeof(double)) == 0 &&
         std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

std::unique_ptr<Polyline> polyline(std::initializer_list<PolylineVertex> vs, bool closed,
                                   double elevation = 0) {
  auto p = std::make_unique<Polyline>();
  p->vertices = vs;
  p->closed = closed;
  p->elevation = elevation;
  return p;
}

// A clamped uniform spline of that degree through the control points.
std::unique_ptr<Spline> spline(int degree, std::vector<Point> control,
                               std::vector<double> weights = {}) {
  auto s = std::make_unique<Spline>();
  s->degree = degree;
  s->controlPoints = std::move(control);
  s->weights = std::move(weights);
  const std::size_t n = s->controlPoints.size();
  for (int i = 0; i <= degree; ++i)
    s->knots.push_back(0);
  for (std::size_t i = 1; i + degree < n; ++i)
    s->knots.push_back(static_cast<double>(i));
  for (int i = 0; i <= degree; ++i)
    s->knots.push_back(static_cast<double>(n - degree));
  return s;
}

struct Range {
  double start, end;
};
Range rangeOf(const OvDbCurve& c) {
  Range r{NAN, NAN};
  EXPECT_EQ(c.curveStartParam(r.start), kOvOk);
  EXPECT_EQ(c.curveEndParam(r.end), kOvOk);
  return r;
}
Point at(const OvDbCurve& c, double t) {
  Point p{NAN, NAN, NAN};
  EXPECT_EQ(c.curvePointAtParam(t, p), kOvOk) << t;
  return p;
}

TEST(Curves, RangesAndPointsOfEachKind) {
  Line line;
  line.start = {1, 1, 0};
  line.end = {4, 5, 0};
  EXPECT_EQ(rangeOf(line).end, 5);
  EXPECT_TRUE(near(at(line, 2.5), {2.5, 3, 0}, 1e-15));

  Arc arc;  // from 3/4 of a turn to a quarter: the sweep goes on through 0
  arc.center = {1, 0, 2};
  arc.radius = 2;
  arc.startAngle = 1.5 * kPi;
  arc.endAngle = 0.5 * kPi;
  const Range ar = rangeOf(arc);
  EXPECT_DOUBLE_EQ(ar.end - ar.start, kPi);
  EXPECT_TRUE(near(at(arc, (ar.start + ar.end) / 2), {3, 0, 2}, 1e-12));

  Ellipse ellipse;  // major axis along Y, so the minor one lies along -X
  ellipse.center = {0, 0, 1};
  ellipse.majorAxis = {0, 4, 0};
  ellipse.ratio = 0.5;
  ellipse.startParam = 0.5;
  ellipse.endParam = 0.25;  // below the start: the end comes a turn later
  EXPECT_DOUBLE_EQ(rangeOf(ellipse).end, 0.25 + 2 * kPi);
  EXPECT_TRUE(near(at(ellipse, kPi / 2), {-2, 0, 1}, 1e-12));

  // A polyline: a straight piece, then a half circle bulging to the right (counter-
  // clockwise), at elevation 3.
  auto p = polyline({{0, 0, 0}, {2, 0, 1}, {2, 2, 0}}, false, 3);
  EXPECT_EQ(rangeOf(*p).end, 2);
  EXPECT_TRUE(near(at(*p, 0.5), {1, 0, 3}, 1e-15));
  EXPECT_TRUE(near(at(*p, 1.5), {3, 1, 3}, 1e-12));
  EXPECT_TRUE(near(at(*p, 2), {2, 2, 3}, 0));

  // Outside the range, or not a number: no point.
  Point out;
  EXPECT_EQ(line.curvePointAtParam(5.000001, out), kOvInvalidInput);
  EXPECT_EQ(arc.curvePointAtParam(ar.start - 0.1, out), kOvInvalidInput);
  EXPECT_EQ(p->curvePointAtParam(NAN, out), kOvInvalidInput);
}

TEST(Curves, ClosedCurvesAnswerTheirStartAsTheirEndBitForBit) {
  Circle circle;
  circle.center = {0.1, 0.2, 0.3};
  circle.radius = 0.7;
  Arc whole;
  whole.center = {1, 1, 0};
  whole.radius = 3;
  whole.startAngle = 0.3;
  whole.endAngle = 0.3 + 2 * kPi;
  Ellipse full;
  full.majorAxis = {0.3, 0.7, 0};
  full.ratio = 0.3;
  full.startParam = 0.1;
  full.endParam = 0.1 + 2 * kPi;
  auto closedPolyline = polyline({{0.1, 0.1, 0.5}, {2, 0.3, 0}, {1, 2, -0.25}}, true);
  // A closed spline: its last control point repeats its first, with weights.
  auto closedSpline = spline(3, {{0.1, 0.3, 0}, {2, 0, 0}, {3, 3, 1}, {0, 2, 0}, {0.1, 0.3, 0}},
                             {0.7, 1.3, 2, 0.5, 0.7});
  const OvDbCurve* curves[] = {&circle, &whole, &full, closedPolyline.get(), closedSpline.get()};
  for (const OvDbCurve* c : curves) {
    Point s, e;
    ASSERT_EQ(c->curveStartPoint(s), kOvOk) << ovwin::toUtf8(c->typeName());
    ASSERT_EQ(c->curveEndPoint(e), kOvOk);
    EXPECT_TRUE(sameBits(s, e)) << ovwin::toUtf8(c->typeName());
    EXPECT_TRUE(sameBits(at(*c, rangeOf(*c).end), e)) << ovwin::toUtf8(c->typeName());
  }
}

// The bulge's arc, as a circle through its centre would give it: the centre lies off the
// chord's middle along the left-hand normal by half the chord times (1 - b^2) / 2b.
Point bulgeByCentre(Point a, Point b, double bulge, double t) {
  const double cx = (b.x - a.x), cy = (b.y - a.y);
  const double chord = std::hypot(cx, cy);
  const double off = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
  const Point c{(a.x + b.x) / 2 - cy / chord * off, (a.y + b.y) / 2 + cx / chord * off, 0};
  const double angle = 4 * std::atan(bulge) * t;
  const double rx = a.x - c.x, ry = a.y - c.y;
  return {c.x + rx * std::cos(angle) - ry * std::sin(angle),
          c.y + rx * std::sin(angle) + ry * std::cos(angle), 0};
}

TEST(Curves, BulgesAreArcsFromTheirChordTinyOnesStayExact) {
  for (const double b : {1.0, -1.0, 0.4142, -0.2, 3.0, -7.5, 0.01}) {
    auto p = polyline({{1, 2, b}, {4, -1, 0}}, false);
    for (const double t : {0.1, 0.37, 0.5, 0.9}) {
      EXPECT_TRUE(near(at(*p, t), bulgeByCentre({1, 2, 0}, {4, -1, 0}, b, t), 1e-12))
          << "bulge " << b << " at " << t;
    }
  }
  // A tiny bulge: its rise in the middle is bulge times half the chord, kept to the digit,
  // where a centre a billion chords away would lose it.
  auto p = polyline({{0, 0, 1e-9}, {2, 0, 0}}, false);
  const Point mid = at(*p, 0.5);
  EXPECT_DOUBLE_EQ(mid.x, 1);
  EXPECT_DOUBLE_EQ(mid.y, -1e-9);  // counter-clockwise: to the right of the chord
}

TEST(Curves, GeometryThatCannotBeAnsweredIsRefused) {
  auto nanLine = std::make_unique<Line>();
  nanLine->end = {NAN, 0, 0};
  auto infCircle = std::make_unique<Circle>();
  infCircle->center = {INFINITY, 0, 0};
  auto farLine = std::make_unique<Line>();  // finite ends, but no finite length
  farLine->start = {-1e308, 0, 0};
  farLine->end = {1e308, 0, 0};
  auto zeroWeight = spline(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 0, 1});
  auto noDomain = spline(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  noDomain->knots.assign(6, 1.0);  // every knot the same: the domain is empty
  auto falling = spline(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  falling->knots = {0, 0, 2, 1, 1, 1};
  auto emptyPolyline = polyline({}, false);
  auto nanBulge = polyline({{0, 0, NAN}, {1, 0, 0}}, false);
  auto flatEllipse = std::make_unique<Ellipse>();
  flatEllipse->majorAxis = {0, 0, 2};  // along Z: no direction for its minor axis
  const OvDbCurve* bad[] = {nanLine.get(),       infCircle.get(), farLine.get(),
                            zeroWeight.get(),    noDomain.get(),  falling.get(),
                            emptyPolyline.get(), nanBulge.get(),  flatEllipse.get()};
  for (const OvDbCurve* c : bad) {
    double t;
    Point p;
    OvDbExtents box;
    EXPECT_EQ(c->curveStartParam(t), kOvInvalidInput) << ovwin::toUtf8(c->typeName());
    EXPECT_EQ(c->curveEndPoint(p), kOvInvalidInput) << ovwin::toUtf8(c->typeName());
    EXPECT_EQ(c->getGeomExtents(box), kOvInvalidInput) << ovwin::toUtf8(c->typeName());
  }
  ForeignEntity hatch(u"HATCH");
  OvDbExtents box;
  EXPECT_EQ(hatch.getGeomExtents(box), kOvNotApplicable);
}

TEST(Curves, ExtentsAfterAMatrixAreThoseOfTheMovedEntity) {
  Circle circle;
  circle.center = {1, 0, 0};
  circle.radius = 1;
  OvGeMatrix3d m;
  m.setToRotation(kPi / 4, {1, 0, 0}, {0, 0, 0});  // tilts the circle's plane
  OvDbExtents box;
  ASSERT_EQ(transformedExtents(circle, m, box), kOvOk);
  const double r = std::sqrt(0.5);
  EXPECT_TRUE(near(box.minPoint(), {0, -r, -r}, 1e-12));
  EXPECT_TRUE(near(box.maxPoint(), {2, r, r}, 1e-12));
}

}  // namespace
