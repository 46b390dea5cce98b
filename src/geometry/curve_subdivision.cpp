// The halving itself. An interval is split at its middle parameter when the middle point
// deviates from the chord by more than the tolerance; when it does not, the points at its
// thirds are looked at too, so that an S-bend whose middle lies on its chord is not taken
// for a straight piece.
#include "geometry/curve_subdivision.h"

#include <cmath>

#include "ov/ovut.h"

namespace vext {

namespace {

OvGePoint3d pointOf(const resbuf* node) noexcept {
  return {node->value.point[0], node->value.point[1], node->value.point[2]};
}

// Distance of p from the line through a and b, or from a when the two coincide.
double offLine(const OvGePoint3d& a, const OvGePoint3d& b, double chord,
               const OvGePoint3d& p) noexcept {
  const OvGeVector3d ap(p.x - a.x, p.y - a.y, p.z - a.z);
  if (chord == 0) return ap.length();
  const OvGeVector3d ab(b.x - a.x, b.y - a.y, b.z - a.z);
  return ab.crossProduct(ap).length() / chord;
}

// The deviation from the three sides |AM|, |AB| and |MB|.
double deviationOfSides(double e, double f, double g) noexcept {
  if (f == 0) return e;
  return e * std::sin(std::acos((f * f + e * e - g * g) / (2 * e * f)));
}

}  // namespace

double middleDeviation(const OvGePoint3d& a, const OvGePoint3d& m, const OvGePoint3d& b) noexcept {
  return deviationOfSides(a.distanceTo(m), a.distanceTo(b), m.distanceTo(b));
}

bool middleDeviationAbove(const OvGePoint3d& a, const OvGePoint3d& m, const OvGePoint3d& b,
                          double limit) noexcept {
  const double e = a.distanceTo(m);
  const double f = a.distanceTo(b);
  const double g = m.distanceTo(b);
  // From 0 up to 1 the arc cosine lies within a quarter turn, where its error grows the
  // sine's by at most pi/2, and (1 - c)(1 + c) is at least 2^-53, so its root is exact to
  // an ulp. A product that leaves the normal range rounds more coarsely, so it goes the
  // long way; so do coinciding ends and cosines below 0, above 1 and not a number.
  if (f != 0) {
    const double c = (f * f + e * e - g * g) / (2 * e * f);
    if (c >= 0 && c < 1) {
      const double root = e * std::sqrt((1 - c) * (1 + c));
      if (root >= 1e-290) {
        if (root * (1 - kRootMargin) > limit) return true;
        if (root * (1 + kRootMargin) < limit) return false;
      }
    }
  }
  return deviationOfSides(e, f, g) > limit;
}

double curveSize(const OvDbCurve& curve, double startParam, double endParam) noexcept {
  double lo[3] = {INFINITY, INFINITY, INFINITY};
  double hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  bool any = false;
  for (int k = 0; k <= 8; ++k) {
    const double t = k == 8 ? endParam : startParam + (endParam - startParam) * (k / 8.0);
    OvGePoint3d p;
    if (curve.curvePointAtParam(t, p) != kOvOk) continue;
    const double c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::fmin(lo[i], c[i]);
      hi[i] = std::fmax(hi[i], c[i]);
    }
    any = true;
  }
  if (!any) return 0;
  const double size = OvGePoint3d(lo[0], lo[1], lo[2]).distanceTo({hi[0], hi[1], hi[2]});
  return std::isfinite(size) ? size : 0;
}

void Subdivision::run(resbuf* a, double pa, resbuf* b, double pb, int depth) noexcept {
  if (depth >= kMaxDepth || added >= kMaxPoints) return;
  const double pm = (pa + pb) * 0.5;
  OvGePoint3d m;
  if (curve.curvePointAtParam(pm, m) != kOvOk) return;
  const OvGePoint3d pointA = pointOf(a), pointB = pointOf(b);
  const double limit = std::fmax(tolerance, floor);
  // A deviation that is not a number compares false and never splits.
  bool split = middleDeviationAbove(pointA, m, pointB, limit);
  if (!split) {
    const double chord = pointA.distanceTo(pointB);
    const double thirdsLimit = std::fmax(limit, kThirdsFloor * chord);
    for (const double pt : {pa + (pb - pa) / 3, pa + 2 * (pb - pa) / 3}) {
      OvGePoint3d p;
      if (curve.curvePointAtParam(pt, p) == kOvOk &&
          offLine(pointA, pointB, chord, p) > thirdsLimit) {
        split = true;
        break;
      }
    }
  }
  if (!split) return;
  resbuf* node = ovutNewRb(kResPoint3d);
  if (!node) return;
  node->value.point[0] = m.x;
  node->value.point[1] = m.y;
  node->value.point[2] = m.z;
  node->next = b;
  a->next = node;
  ++added;
  run(a, pa, node, pm, depth + 1);
  run(node, pm, b, pb, depth + 1);
}

}  // namespace vext
