// The subdivision of a curve into points within a tolerance, by recursive halving of its
// parameter range, on a chain of point nodes: each accepted point is spliced between the
// two nodes whose interval it halves, so the chain stays in curve order.
#pragma once

#include <cstddef>

#include "ov/db.h"
#include "ov/resbuf.h"

namespace vext {

// The bounds that keep a tolerance of 0.0, or a tiny one, from asking for points without
// end. The deviation an interval must pass is never below kSizeFloor times the curve's
// size: beneath it the law-of-cosines deviation of a straight piece is rounding noise (it
// reaches about 1.5e-8 of the chord), so splitting there adds nothing true, and a circle
// then ends at 8193 points. No interval is halved more than kMaxDepth times, and no call
// makes more than kMaxPoints points; where a bound stops the halving, the interval stays a
// chord and the list still runs in order from the start point to the end point.
inline constexpr double kSizeFloor = 1e-7;
inline constexpr int kMaxDepth = 64;
inline constexpr std::size_t kMaxPoints = 1000000;
// The thirds may deviate by this much of their chord before they count, so that rounding
// never splits a straight piece.
inline constexpr double kThirdsFloor = 1e-9;

// The size of a curve for the floor: the diagonal of the box around its points at each
// eighth of its parameter range; 0 when none of them can be had.
double curveSize(const OvDbCurve& curve, double startParam, double endParam) noexcept;

struct Subdivision {
  const OvDbCurve& curve;
  double tolerance;  // as the caller gave it (its absolute value)
  double floor;      // kSizeFloor times the curve's size
  std::size_t added = 0;

  // Splices the points that the interval from node a (parameter pa) to node b (parameter
  // pb), b directly after a, needs.
  void run(resbuf* a, double pa, resbuf* b, double pb, int depth = 0) noexcept;
};

// The deviation of the curve from the chord A-B at the middle point M, by the law of
// cosines: e sin(acos((f^2 + e^2 - g^2) / 2ef)) with e = |AM|, f = |AB|, g = |MB|, or e when
// A and B coincide. Not a number when the arc cosine has no value.
double middleDeviation(const OvGePoint3d& a, const OvGePoint3d& m, const OvGePoint3d& b) noexcept;

// Whether middleDeviation(a, m, b) > limit: always the same answer, but mostly found
// without the arc cosine and the sine, which are most of a test's time. For a cosine c from
// 0 up to 1, sin(acos(c)) is the root of (1 - c)(1 + c), and the two ways of working it out
// agree to within a few units in the last place. Only a root within kRootMargin of the
// limit is worked out the long way, so the margin covers those units many times over.
bool middleDeviationAbove(const OvGePoint3d& a, const OvGePoint3d& m, const OvGePoint3d& b,
                          double limit) noexcept;
inline constexpr double kRootMargin = 1e-12;

}  // namespace vext
