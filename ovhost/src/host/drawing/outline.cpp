// A curve's outline for pictures: points whose chords stay within a tolerance of the curve,
// found by halving its parameter range where the curve strays from a chord at the middle
// or at the thirds.
#include <cmath>
#include <vector>

#include "drawing/entity_geometry.h"
#include "geometry/vector_ops.h"

namespace ovhost::db {

namespace {

using ge::operator-;

// Distance of p from the chord a-b (from a when the two coincide).
double offChord(const OvGePoint3d& a, const OvGePoint3d& b, const OvGePoint3d& p) noexcept {
  const OvGeVector3d ab = b - a;
  const OvGeVector3d ap = p - a;
  const double l = ab.length();
  if (!(l > 0)) return ap.length();
  return ab.crossProduct(ap).length() / l;
}

struct Outliner {
  const OvDbCurve& curve;
  double tolerance;
  std::size_t maxPoints;
  std::vector<OvGePoint3d>& out;

  // Appends the points after a up to and including b.
  void run(double a, const OvGePoint3d& pa, double b, const OvGePoint3d& pb, int depth) {
    if (depth < 40 && out.size() + 2 < maxPoints) {
      OvGePoint3d pm, p1, p2;
      const double m = 0.5 * (a + b);
      if (curve.curvePointAtParam(m, pm) == kOvOk &&
          curve.curvePointAtParam(a + (b - a) / 3, p1) == kOvOk &&
          curve.curvePointAtParam(b - (b - a) / 3, p2) == kOvOk) {
        const double d =
            std::fmax(offChord(pa, pb, pm), std::fmax(offChord(pa, pb, p1), offChord(pa, pb, p2)));
        if (d > tolerance) {
          run(a, pa, m, pm, depth + 1);
          run(m, pm, b, pb, depth + 1);
          return;
        }
      }
    }
    out.push_back(pb);
  }
};

}  // namespace

std::vector<OvGePoint3d> curveOutline(const OvDbCurve& curve, double tolerance,
                                      std::size_t maxPoints) {
  std::vector<OvGePoint3d> out;
  double a, b;
  OvGePoint3d pa, pb;
  OvDbExtents box;
  if (curve.curveStartParam(a) != kOvOk || curve.curveEndParam(b) != kOvOk ||
      curve.curveStartPoint(pa) != kOvOk || curve.curveEndPoint(pb) != kOvOk ||
      curve.getGeomExtents(box) != kOvOk)
    return out;
  const double size = box.minPoint().distanceTo(box.maxPoint());
  // Never finer than the rounding of the curve's own coordinates.
  const double floor = 1e-9 * size;
  if (!(tolerance > 0) || !std::isfinite(tolerance)) tolerance = 1e-3 * size;
  tolerance = std::fmax(tolerance, floor);
  out.push_back(pa);
  if (a < b) {
    Outliner{curve, tolerance, std::max<std::size_t>(maxPoints, 2), out}.run(a, pa, b, pb, 0);
  } else {
    out.push_back(pb);
  }
  return out;
}

}  // namespace ovhost::db
