// The spline: a NURBS curve of any degree, evaluated by de Boor's algorithm on its control
// points in homogeneous form (each point times its weight, and the weight), so that weights
// need no other treatment. Its parameters run over the domain knot[degree] to
// knot[number of control points]; a spline whose ends meet within rounding answers its
// start point as its end point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/entity_geometry.h"
#include "geometry/vector_ops.h"

namespace ovhost::db {

namespace {

using ge::finite;

// A spline whose counts fit and whose domain is not empty: enough for evaluate to stay
// inside its arrays. It is checked at every point, so it looks at nothing else.
bool fits(const Spline& s) noexcept {
  if (s.degree < 1) return false;
  const auto p = static_cast<std::size_t>(s.degree);
  const std::size_t n = s.controlPoints.size();
  return n >= p + 1 && s.knots.size() == n + p + 1 &&
         (s.weights.empty() || s.weights.size() == n) && s.knots[p] < s.knots[n];
}

// A spline that can be evaluated: its counts fit, its knots rise, its weights are above 0,
// every number is finite and its domain is not empty. The queries of its range, its ends and
// its extents check it; a point's query checks only that it fits, and answers no point
// where the numbers give none.
bool usable(const Spline& s) noexcept {
  if (!s.consistent()) return false;
  for (double k : s.knots) {
    if (!finite(k)) return false;
  }
  for (double w : s.weights) {
    if (!finite(w)) return false;
  }
  for (const OvGePoint3d& p : s.controlPoints) {
    if (!finite(p)) return false;
  }
  const auto p = static_cast<std::size_t>(s.degree);
  return s.knots[p] < s.knots[s.controlPoints.size()];
}

// The knot span of u: the k from degree to n - 1 with knot[k] <= u < knot[k + 1], or the
// last span that is not empty for the domain's end.
std::size_t spanOf(const Spline& s, double u) noexcept {
  const std::vector<double>& t = s.knots;
  const auto p = static_cast<std::size_t>(s.degree);
  const std::size_t n = s.controlPoints.size();
  if (u >= t[n]) {
    std::size_t k = n - 1;
    while (k > p && t[k] == t[k + 1])
      --k;
    return k;
  }
  const auto it = std::upper_bound(t.begin() + static_cast<std::ptrdiff_t>(p) + 1,
                                   t.begin() + static_cast<std::ptrdiff_t>(n) + 1, u);
  // Knots out of order would leave the search anywhere; the span stays inside the domain.
  return std::min(static_cast<std::size_t>(it - t.begin()) - 1, n - 1);
}

struct Homogeneous {
  double x, y, z, w;
};

OvGePoint3d evaluate(const Spline& s, double u) noexcept {
  const auto p = static_cast<std::size_t>(s.degree);
  const std::size_t k = spanOf(s, u);
  const std::vector<double>& t = s.knots;
  // Small degrees work on the stack; a larger one takes the heap.
  Homogeneous local[16];
  std::vector<Homogeneous> heap;
  Homogeneous* d = local;
  if (p + 1 > 16) {
    heap.resize(p + 1);
    d = heap.data();
  }
  for (std::size_t j = 0; j <= p; ++j) {
    const std::size_t i = k - p + j;
    const OvGePoint3d& c = s.controlPoints[i];
    const double w = s.weights.empty() ? 1.0 : s.weights[i];
    d[j] = {c.x * w, c.y * w, c.z * w, w};
  }
  for (std::size_t r = 1; r <= p; ++r) {
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = k - p + j;
      // Positive: the knots of every step reach across the span, which is not empty.
      const double alpha = (u - t[i]) / (t[i + p + 1 - r] - t[i]);
      const double beta = 1 - alpha;
      d[j] = {beta * d[j - 1].x + alpha * d[j].x, beta * d[j - 1].y + alpha * d[j].y,
              beta * d[j - 1].z + alpha * d[j].z, beta * d[j - 1].w + alpha * d[j].w};
    }
  }
  return {d[p].x / d[p].w, d[p].y / d[p].w, d[p].z / d[p].w};
}

// The diagonal of the control points' box: the spline's scale for rounding.
double controlSize(const Spline& s) noexcept {
  ge::Range x, y, z;
  for (const OvGePoint3d& p : s.controlPoints) {
    x.add(p.x);
    y.add(p.y);
    z.add(p.z);
  }
  return std::hypot(x.hi - x.lo, y.hi - y.lo, z.hi - z.lo);
}

OvStatus answer(OvGePoint3d& out, const OvGePoint3d& p) noexcept {
  if (!finite(p)) return kOvInvalidInput;
  out = p;
  return kOvOk;
}

}  // namespace

bool splineDomain(const Spline& s, double& start, double& end) {
  if (!usable(s)) return false;
  start = s.knots[static_cast<std::size_t>(s.degree)];
  end = s.knots[s.controlPoints.size()];
  return true;
}

bool splinePoint(const Spline& s, double u, OvGePoint3d& point) {
  if (!fits(s) ||
      !(u >= s.knots[static_cast<std::size_t>(s.degree)] && u <= s.knots[s.controlPoints.size()]))
    return false;
  point = evaluate(s, u);
  return finite(point);
}

OvStatus Spline::curveStartParam(double& param) const {
  double end;
  return splineDomain(*this, param, end) ? kOvOk : kOvInvalidInput;
}

OvStatus Spline::curveEndParam(double& param) const {
  double start;
  return splineDomain(*this, start, param) ? kOvOk : kOvInvalidInput;
}

OvStatus Spline::curveStartPoint(OvGePoint3d& point) const {
  double a, b;
  if (!splineDomain(*this, a, b)) return kOvInvalidInput;
  return answer(point, evaluate(*this, a));
}

OvStatus Spline::curveEndPoint(OvGePoint3d& point) const {
  double a, b;
  if (!splineDomain(*this, a, b)) return kOvInvalidInput;
  const OvGePoint3d first = evaluate(*this, a);
  const OvGePoint3d last = evaluate(*this, b);
  // A closed spline's two ends are one point.
  if (first.distanceTo(last) <= 1e-10 * controlSize(*this)) return answer(point, first);
  return answer(point, last);
}

OvStatus Spline::curvePointAtParam(double param, OvGePoint3d& point) const {
  if (fits(*this) && param == knots[controlPoints.size()]) return curveEndPoint(point);
  OvGePoint3d p;
  return splinePoint(*this, param, p) ? answer(point, p) : kOvInvalidInput;
}

OvStatus Spline::getGeomExtents(OvDbExtents& extents) const {
  double lo[3], hi[3];
  const OvGeVector3d axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k) {
    const OvStatus s = splineExtentAlong(*this, axes[k], lo[k], hi[k]);
    if (s != kOvOk) return s;
  }
  extents.set({lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]});
  return kOvOk;
}

OvStatus splineExtentAlong(const Spline& s, const OvGeVector3d& d, double& lo, double& hi) {
  double a, b;
  if (!splineDomain(s, a, b)) return kOvInvalidInput;
  auto f = [&](double u) { return ge::dot(evaluate(s, u), d); };
  // Samples over every span that is not empty; a peak between two samples is found by
  // golden-section search between its neighbours. Along any direction a span of degree p
  // turns at most p - 1 times (2p - 2 times with weights), so 2p + 4 samples a span keep
  // its turns apart.
  const auto p = static_cast<std::size_t>(s.degree);
  const std::size_t perSpan = 2 * p + 4;
  std::vector<double> us;
  for (std::size_t k = p; k < s.controlPoints.size(); ++k) {
    const double t0 = s.knots[k], t1 = s.knots[k + 1];
    if (!(t0 < t1)) continue;
    for (std::size_t i = 0; i < perSpan; ++i)
      us.push_back(t0 + (t1 - t0) * static_cast<double>(i) / static_cast<double>(perSpan));
  }
  us.push_back(b);
  std::vector<double> fs(us.size());
  ge::Range range;
  for (std::size_t i = 0; i < us.size(); ++i) {
    fs[i] = f(us[i]);
    range.add(fs[i]);
  }
  constexpr double kGolden = 0.6180339887498949;
  auto refine = [&](double left, double right, double sign) {
    // Golden-section search for the largest of sign * f on [left, right].
    double x1 = right - kGolden * (right - left), x2 = left + kGolden * (right - left);
    double f1 = sign * f(x1), f2 = sign * f(x2);
    for (int it = 0; it < 80 && x1 < x2; ++it) {
      if (f1 < f2) {
        left = x1;
        x1 = x2;
        f1 = f2;
        x2 = left + kGolden * (right - left);
        f2 = sign * f(x2);
      } else {
        right = x2;
        x2 = x1;
        f2 = f1;
        x1 = right - kGolden * (right - left);
        f1 = sign * f(x1);
      }
    }
    range.add(sign * f1);
    range.add(sign * f2);
  };
  for (std::size_t i = 1; i + 1 < us.size(); ++i) {
    if (fs[i] >= fs[i - 1] && fs[i] >= fs[i + 1]) refine(us[i - 1], us[i + 1], 1);
    if (fs[i] <= fs[i - 1] && fs[i] <= fs[i + 1]) refine(us[i - 1], us[i + 1], -1);
  }
  if (!finite(range.lo) || !finite(range.hi)) return kOvInvalidInput;
  lo = range.lo;
  hi = range.hi;
  return kOvOk;
}

}  // namespace ovhost::db
