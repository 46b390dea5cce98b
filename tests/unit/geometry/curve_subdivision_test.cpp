// The halving's middle test: its quick answer, from the root of (1 - c)(1 + c), must be the
// answer of the arc cosine and sine on every triple of points and every limit, above all on
// limits within a few units in the last place of the deviation itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "geometry/curve_subdivision.h"

namespace {

using vext::middleDeviation;
using vext::middleDeviationAbove;

// Doubles from the generator's raw output, whose sequence the standard fixes, so that the
// cases are the same with every library.
class Numbers {
 public:
  double unit() { return static_cast<double>(bits_() >> 11) * 0x1p-53; }  // [0, 1)
  double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
  double power(double lo, double hi) { return std::pow(10.0, between(lo, hi)); }

 private:
  std::mt19937_64 bits_{20261224};
};

// The limits on both sides of d that a rounding difference could turn over.
std::vector<double> limitsAround(double d) {
  std::vector<double> limits{0.0, d, std::numeric_limits<double>::infinity()};
  if (!std::isfinite(d)) return limits;
  double up = d, down = d;
  for (int k = 0; k < 4; ++k) {
    up = std::nextafter(up, INFINITY);
    down = std::nextafter(down, -INFINITY);
    limits.push_back(up);
    limits.push_back(down);
  }
  for (const double r : {1e-15, 1e-13, 1e-12, 2e-12, 1e-11, 1e-6})
    limits.insert(limits.end(), {d * (1 + r), d * (1 - r)});
  return limits;
}

void expectSameAnswers(const OvGePoint3d& a, const OvGePoint3d& m, const OvGePoint3d& b,
                       int& cases) {
  const double d = middleDeviation(a, m, b);
  for (const double limit : limitsAround(d)) {
    ++cases;
    ASSERT_EQ(middleDeviationAbove(a, m, b, limit), d > limit)
        << "A (" << a.x << ' ' << a.y << ' ' << a.z << ") M (" << m.x << ' ' << m.y << ' ' << m.z
        << ") B (" << b.x << ' ' << b.y << ' ' << b.z << ") deviation " << d << " limit " << limit;
  }
}

TEST(MiddleTest, QuickAnswerIsTheArcCosineAnswer) {
  Numbers n;
  int cases = 0;
  for (int i = 0; i < 20000; ++i) {
    // A chord of any length and place, its middle point off it by a share of its length
    // from almost nothing to more than the chord, sometimes behind A (a cosine below 0).
    const double scale = n.power(-140, 140);
    const OvGePoint3d a(n.between(-1, 1) * scale * 10, n.between(-1, 1) * scale * 10,
                        n.between(-1, 1) * scale);
    const double length = scale * n.power(-3, 3);
    const OvGePoint3d b(a.x + length * n.between(-1, 1), a.y + length * n.between(-1, 1),
                        a.z + length * n.between(-1, 1));
    const double along = n.between(-0.3, 1.3), off = n.power(-14, 0.5);
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    // Off the chord along a direction across it (the cross product with a random vector).
    const double rx = n.between(-1, 1), ry = n.between(-1, 1), rz = n.between(-1, 1);
    const OvGePoint3d m(a.x + along * dx + off * (dy * rz - dz * ry),
                        a.y + along * dy + off * (dz * rx - dx * rz),
                        a.z + along * dz + off * (dx * ry - dy * rx));
    expectSameAnswers(a, m, b, cases);
    if (HasFatalFailure()) return;
  }
  // Points the halving meets at its edges: ends that coincide, a middle on an end, on the
  // chord exactly, far out, tiny or huge coordinates, and numbers that are none.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const OvGePoint3d edges[][3] = {
      {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}},
      {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}},
      {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}},
      {{0.1, 0.2, 0.3}, {0.9, 1.55, 1.7}, {1.7, 2.9, 3.1}},
      {{0, 0, 0}, {0.5, 1e-9, 0}, {1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
      {{0, 0, 0}, {-3, 1, 0}, {1, 0, 0}},
      {{0, 0, 0}, {1e-300, 1e-300, 0}, {2e-300, 0, 0}},
      {{0, 0, 0}, {1e-160, 1e-170, 0}, {2e-160, 0, 0}},
      {{1e200, 0, 0}, {1.5e200, 1e190, 0}, {2e200, 0, 0}},
      {{0, 0, 0}, {nan, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {inf, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {0.5, 0.5, 0}, {inf, 0, 0}},
  };
  for (const auto& e : edges) {
    expectSameAnswers(e[0], e[1], e[2], cases);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(cases, 400000);
}

}  // namespace
