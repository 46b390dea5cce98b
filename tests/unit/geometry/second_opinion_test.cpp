// The host's geometry against programs that compute it independently (tests/tools/
// geometry_check.py): spline points of degree 1 to 5 with weights against scipy's BSpline,
// the points VEXT-ENT-CURVEPOINTS answers against the same halving on scipy's points, and
// the extents of every kind against a dense sampling of its data.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "drawing/entity_geometry.h"
#include "geometry_fixture.h"

namespace {

using namespace ovhost::db;
using geotest::Point;

// JSON by hand: numbers in their shortest form that reads back to the same double.
std::string num(double v) {
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
  // std::to_chars writes no terminating zero, hence the string is built up to r.ptr. Values must
  // be finite, since JSON has no spelling for the inf or nan it would write.
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}
std::string pt(const Point& p) {
  return "[" + num(p.x) + "," + num(p.y) + "," + num(p.z) + "]";
}
template <class T, class F>
std::string array(const std::vector<T>& items, F&& each) {
  // No items give "[]", which is how the missing weights of an unweighted spline reach the
  // checker.
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i)
    out += (i ? "," : "") + each(items[i]);
  return out + "]";
}

// A small fixed sequence of numbers, so that the splines are the same on every run.
struct Numbers {
  std::uint32_t state = 12345;
  double next(double lo, double hi) {
    // The state wraps modulo 2^32 by unsigned arithmetic. The top 24 bits are used, because the
    // low bits of such a generator repeat after short periods. The result includes lo and stays
    // below hi.
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * (state >> 8) / double(1u << 24);
  }
};

std::unique_ptr<Spline> makeSpline(int degree, int count, bool weighted, bool repeatKnot,
                                   Numbers& n) {
  // Each call draws from the shared sequence, so adding, removing or reordering draws changes this
  // spline and all later ones. The count must exceed the degree, or there are too few control
  // points for the clamped ends.
  auto s = std::make_unique<Spline>();
  s->degree = degree;
  // Braced initialisers are evaluated left to right, so x, y and z take their numbers in a fixed
  // order. Neighbouring x values stay at least 0.2 apart.
  for (int i = 0; i < count; ++i)
    s->controlPoints.push_back({i + n.next(-0.4, 0.4), n.next(-3, 3), n.next(-1, 1)});
  // The weights are positive, which keeps the denominator of the rational curve away from zero.
  if (weighted) {
    for (int i = 0; i < count; ++i)
      s->weights.push_back(n.next(0.2, 3));
  }
  // Clamped ends, uneven inner knots, and one inner knot repeated to the degree when asked.
  for (int i = 0; i <= degree; ++i)
    s->knots.push_back(0);
  double k = 0;
  // The two ends hold degree + 1 knots each, so this count brings the total to count + degree + 1.
  // Degree 3 with 9 points has 4 + 5 + 4 = 13 knots.
  const int inner = count - degree - 1;
  for (int i = 0; i < inner; ++i) {
    // Leaving k alone repeats the first inner knot. With five inner knots, degree 3 skips i = 1
    // and 2, which gives that knot three times. The last condition always gives the final inner
    // knot a new value, so degree 5 stops at four copies.
    if (!(repeatKnot && i > 0 && i < degree && i + 1 < inner)) k += n.next(0.3, 2);
    s->knots.push_back(k);
  }
  // One more step keeps the end value above the last inner knot, so the end knot occurs exactly
  // degree + 1 times.
  k += n.next(0.3, 2);
  for (int i = 0; i <= degree; ++i)
    s->knots.push_back(k);
  return s;
}

class SecondOpinion : public geotest::GeometryTest {
 protected:
  // Runs the checker on the JSON text; its output goes into the failure message.
  void check(const std::string& json) {
    const std::string dir = std::getenv("OVTEST_TMP") ? std::getenv("OVTEST_TMP") : "/tmp";
    const std::string file = dir + "/geometry_check.json";
    // The temporary stream is closed at the end of this statement, so the whole text is in the
    // file before the checker starts.
    std::ofstream(file) << json;
    const std::string command =
        "/usr/bin/python3 " OV_SOURCE_DIR "/tests/tools/geometry_check.py " + file + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // Reading to the end lets the checker finish: it could block on a full pipe, or die writing to
    // a closed one. The redirected error stream brings Python's tracebacks along.
    while (std::fgets(buffer, sizeof buffer, pipe))
      output += buffer;
    // The status is zero only when the command exited normally with code 0, so a checker that
    // fails to start also fails the test.
    EXPECT_EQ(pclose(pipe), 0) << output;
  }
};

TEST_F(SecondOpinion, SplinePointsAndCurvePointsAgreeWithScipy) {
  Numbers n;
  std::string splines;
  for (int degree = 1; degree <= 5; ++degree) {
    for (const bool weighted : {false, true}) {
      // The drawing takes ownership and s refers to the entity inside it, while the symbol c is
      // bound anew on each round for the LISP call below.
      Spline& s = put(u"c", makeSpline(degree, degree + 6, weighted, degree >= 2, n));
      double a, b;
      ASSERT_EQ(s.curveStartParam(a), kOvOk);
      ASSERT_EQ(s.curveEndParam(b), kOvOk);
      std::vector<double> params;
      std::vector<Point> points;
      for (int i = 0; i <= 40; ++i) {
        // The last parameter is b itself, because the computed one could round to just above it
        // and be refused as out of range.
        params.push_back(i == 40 ? b : a + (b - a) * i / 40.0);
        Point p;
        ASSERT_EQ(s.curvePointAtParam(params.back(), p), kOvOk);
        points.push_back(p);
      }
      // The 0.01 must equal the tolerance written into the JSON below, since the checker repeats
      // the halving with that value.
      eval(u"(setq pts (VEXT-ENT-CURVEPOINTS c 0.01))");
      // The local vector points hides the fixture's method of that name, hence this->points for
      // the list held in pts.
      splines += std::string(splines.empty() ? "" : ",") + "{\"degree\":" + std::to_string(degree) +
                 ",\"knots\":" + array(s.knots, num) + ",\"weights\":" + array(s.weights, num) +
                 ",\"control\":" + array(s.controlPoints, pt) +
                 ",\"params\":" + array(params, num) + ",\"points\":" + array(points, pt) +
                 ",\"tolerance\":0.01,\"curvepoints\":" + array(this->points(u"pts"), pt) + "}";
    }
  }
  check("{\"splines\":[" + splines + "]}");
}

TEST_F(SecondOpinion, ExtentsOfEveryKindHoldADenseSampling) {
  std::vector<std::string> entities;
  // Each entity is made by entmake and described here in the checker's terms.
  auto add = [&](std::u16string_view list, const std::string& data) {
    make(u"e", list);
    eval(u"(setq box (VEXT-ENT-GEOMEXTENTS e))");
    const std::vector<Point> box = points(u"box");
    // Both corners must be there before they are read. A failure leaves only the lambda, so the
    // remaining entities are still made and checked.
    ASSERT_EQ(box.size(), 2u) << ovwin::toUtf8(list);
    entities.push_back("{" + data + ",\"box\":[" + pt(box[0]) + "," + pt(box[1]) + "]}");
  };
  // The list and the JSON describe the same entity twice, so a change to one needs the same change
  // in the other.
  add(u"((0 . \"LINE\") (10 1 -2 3) (11 -4 5 0.5))",
      "\"type\":\"LINE\",\"start\":[1,-2,3],\"end\":[-4,5,0.5]");
  add(u"((0 . \"POINT\") (10 7 8 9))", "\"type\":\"POINT\",\"position\":[7,8,9]");
  add(u"((0 . \"CIRCLE\") (10 1 2 3) (40 . 4.5))",
      "\"type\":\"CIRCLE\",\"center\":[1,2,3],\"radius\":4.5");
  // The pairs cover a plain sweep, one that passes through 0 (from 5 to 1), equal angles and a
  // negative start. num writes 2.0 as "2", so some angles reach entmake as integers.
  for (const auto& [s, e] : {std::pair{0.3, 2.0}, {5.0, 1.0}, {2.0, 2.0}, {-1.0, 0.2}}) {
    add(u"((0 . \"ARC\") (10 1 1 0) (40 . 3.0) (50 . " + ovwin::fromUtf8(num(s)) + u") (51 . " +
            ovwin::fromUtf8(num(e)) + u"))",
        "\"type\":\"ARC\",\"center\":[1,1,0],\"radius\":3,\"start_angle\":" + num(s) +
            ",\"end_angle\":" + num(e));
  }
  // The major axis is tilted, so the extremes in x and y lie between the axis ends. The minor axis
  // is 5 * 0.35 = 1.75 long, and the full ellipse reaches sqrt(3^2 + 1.4^2), about 3.31, to each
  // side of its centre in x, not just 3.
  for (const auto& [s, e] : {std::pair{0.0, 6.283185307179586}, {1.0, 5.0}, {4.0, 0.5}}) {
    add(u"((0 . \"ELLIPSE\") (10 2 -1 1) (11 3 4 0) (40 . 0.35) (41 . " + ovwin::fromUtf8(num(s)) +
            u") (42 . " + ovwin::fromUtf8(num(e)) + u"))",
        "\"type\":\"ELLIPSE\",\"center\":[2,-1,1],\"major\":[3,4,0],\"ratio\":0.35,\"start_"
        "param\":" +
            num(s) + ",\"end_param\":" + num(e));
  }
  // A bulge belongs to the vertex before it and shapes the piece to the next one. The last, 12,
  // shapes the closing piece from (0, 3) to (0, 0): its rise is 12 times half the chord, 18, so
  // the arc reaches x = -18, far outside the vertices.
  add(u"((0 . \"POLYLINE\") (70 . 1) (38 . 1.5) (10 0 0) (42 . 0.6) (10 4 0) (42 . -1.8)"
      u" (10 4 3) (10 1 4) (42 . 0.02) (10 0 3) (42 . 12.0))",
      "\"type\":\"POLYLINE\",\"closed\":true,\"elevation\":1.5,\"vertices\":[[0,0,0.6],[4,0,-1.8]"
      ","
      "[4,3,0],[1,4,0.02],[0,3,12]]");
  add(u"((0 . \"POLYLINE\") (10 0 0) (42 . -0.3) (10 2 1))",
      "\"type\":\"POLYLINE\",\"closed\":false,\"elevation\":0,\"vertices\":[[0,0,-0.3],[2,1,0]]");
  // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. The uneven weights, 5 and 0.3, pull
  // the curve well away from its unweighted shape.
  add(u"((0 . \"SPLINE\") (71 . 3) (40 . 0) (40 . 0) (40 . 0) (40 . 0) (40 . 1) (40 . 2.5)"
      u" (40 . 2.5) (40 . 2.5) (40 . 2.5) (41 . 1) (41 . 5) (41 . 0.3) (41 . 2) (41 . 1)"
      u" (10 0 0 0) (10 1 4 -1) (10 3 -2 2) (10 5 3 0) (10 6 0 1))",
      "\"type\":\"SPLINE\",\"degree\":3,\"knots\":[0,0,0,0,1,2.5,2.5,2.5,2.5],\"weights\":[1,5,0.3,"
      "2,1],"
      "\"control\":[[0,0,0],[1,4,-1],[3,-2,2],[5,3,0],[6,0,1]]");
  add(u"((0 . \"TEXT\") (10 1 2 0) (40 . 2.5) (1 . \"Plan\") (50 . 0.7))",
      "\"type\":\"TEXT\",\"position\":[1,2,0],\"height\":2.5,\"text\":\"Plan\",\"rotation\":0.7");
  add(u"((0 . \"TEXT\") (10 1 2 0) (40 . 0.0) (1 . \"\"))",
      "\"type\":\"TEXT\",\"position\":[1,2,0],\"height\":0,\"text\":\"\",\"rotation\":0");
  std::string all;
  for (const std::string& e : entities)
    all += (all.empty() ? "" : ",") + e;
  check("{\"entities\":[" + all + "]}");
}

}  // namespace
