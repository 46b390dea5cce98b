// The spline: a NURBS curve of any degree, evaluated by de Boor's algorithm on its control
// points in homogeneous form (each point times its weight, and the weight), so that weights
// need no other treatment; for degrees up to 7 that algorithm is run once per knot span on
// polynomials, and the span's polynomial then answers each point of it. Its parameters run
// over the domain knot[degree] to knot[number of control points]; a spline whose ends meet
// within rounding answers its start point as its end point.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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
// last span that is not empty for the domain's end. The search takes no branch that the
// knots decide, since a caller that walks along the curve would otherwise pay for a
// mispredicted branch at most of its steps.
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
  // The first of knot[p + 1] ... knot[n] above u (knot[n] is), as upper_bound finds it.
  const double* base = t.data() + p + 1;
  std::size_t count = n - p;
  while (count > 1) {
    const std::size_t half = count / 2;
    base = base[half - 1] <= u ? base + half : base;
    count -= half;
  }
  const std::size_t above = static_cast<std::size_t>(base - t.data());
  // Knots out of order would leave the search anywhere; the span stays inside the domain.
  return std::min(above - 1, n - 1);
}

struct Homogeneous {
  double x, y, z, w;
};

Homogeneous homogeneous(const Spline& s, std::size_t i) noexcept {
  const OvGePoint3d& c = s.controlPoints[i];
  const double w = s.weights.empty() ? 1.0 : s.weights[i];
  return {c.x * w, c.y * w, c.z * w, w};
}

Homogeneous minus(const Homogeneous& a, const Homogeneous& b) noexcept {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

OvGePoint3d projected(const Homogeneous& h) noexcept {
  return {h.x / h.w, h.y / h.w, h.z / h.w};
}

// de Boor's algorithm on span k.
OvGePoint3d deBoor(const Spline& s, std::size_t k, double u) noexcept {
  const auto p = static_cast<std::size_t>(s.degree);
  const std::vector<double>& t = s.knots;
  // Small degrees work on the stack; a larger one takes the heap.
  Homogeneous local[16];
  std::vector<Homogeneous> heap;
  Homogeneous* d = local;
  if (p + 1 > 16) {
    heap.resize(p + 1);
    d = heap.data();
  }
  for (std::size_t j = 0; j <= p; ++j)
    d[j] = homogeneous(s, k - p + j);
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
  return projected(d[p]);
}

// Whether n numbers are the same bit for bit (so a NaN matches itself, and 0 never -0);
// short, and compared without a call, since every point compares a few dozen.
bool sameBits(const double* a, const double* b, std::size_t n) noexcept {
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i < n; ++i)
    differ |= std::bit_cast<std::uint64_t>(a[i]) ^ std::bit_cast<std::uint64_t>(b[i]);
  return differ == 0;
}

// A span's piece of the curve as a polynomial in x = (u - knot[k]) / (knot[k + 1] -
// knot[k]), which runs from 0 to 1 over the span, made from the knots and control points
// that the piece depends on (and kept with them). Evaluating it takes a few products where
// de Boor's algorithm takes its divisions afresh at every point. The coefficients come
// from de Boor's algorithm run on polynomials: each of its steps mixes two neighbours with
// a weight that is linear in x.
constexpr std::size_t kMaxFormDegree = 7;

// Plain data without initialisers, so that the thread's copy needs no construction: it
// starts as zeros, which is no form.
struct SpanForm {
  std::size_t degree;  // 0: no form
  bool weighted;
  double knots[2 * kMaxFormDegree];              // knot[k - p + 1] ... knot[k + p]
  double points[kMaxFormDegree + 1][3];          // control points k - p ... k
  double weights[kMaxFormDegree + 1];            // their weights, when the spline has any
  double start;                                  // knot[k]
  double scale;                                  // 1 / (knot[k + 1] - knot[k])
  Homogeneous coefficients[kMaxFormDegree + 1];  // of x^0 ... x^p

  // Whether the form is the one of span k of s: made from the same numbers, bit for bit.
  bool matches(const Spline& s, std::size_t k) const noexcept {
    const std::size_t p = degree;
    return p == static_cast<std::size_t>(s.degree) && weighted == !s.weights.empty() &&
           sameBits(knots, &s.knots[k - p + 1], 2 * p) &&
           samePoints(&s.controlPoints[k - p], p + 1) &&
           (!weighted || sameBits(weights, &s.weights[k - p], p + 1));
  }

  bool samePoints(const OvGePoint3d* c, std::size_t n) const noexcept {
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i < n; ++i) {
      differ |= std::bit_cast<std::uint64_t>(points[i][0]) ^ std::bit_cast<std::uint64_t>(c[i].x);
      differ |= std::bit_cast<std::uint64_t>(points[i][1]) ^ std::bit_cast<std::uint64_t>(c[i].y);
      differ |= std::bit_cast<std::uint64_t>(points[i][2]) ^ std::bit_cast<std::uint64_t>(c[i].z);
    }
    return differ == 0;
  }

  // Makes the form of span k; false (and no form) where its numbers give none.
  bool make(const Spline& s, std::size_t k) noexcept {
    degree = 0;
    const auto p = static_cast<std::size_t>(s.degree);
    const std::vector<double>& t = s.knots;
    const double width = t[k + 1] - t[k];
    if (!(width > 0) || !std::isfinite(1 / width)) return false;
    // d[j][m]: the coefficient of x^m of de Boor's point j.
    Homogeneous d[kMaxFormDegree + 1][kMaxFormDegree + 1] = {};
    for (std::size_t j = 0; j <= p; ++j)
      d[j][0] = homogeneous(s, k - p + j);
    for (std::size_t r = 1; r <= p; ++r) {
      for (std::size_t j = p; j >= r; --j) {
        const std::size_t i = k - p + j;
        const double reach = t[i + p + 1 - r] - t[i];
        const double a0 = (t[k] - t[i]) / reach;  // alpha = a0 + a1 x
        const double a1 = width / reach;
        // d[j] = d[j - 1] + alpha (d[j] - d[j - 1]), of degree r; both were of degree r - 1
        // (their coefficient of x^r is 0). From the top down, so that d[j][m - 1] is still
        // the old one when d[j][m] is made.
        const Homogeneous* lo = d[j - 1];
        Homogeneous* hi = d[j];
        for (std::size_t m = r + 1; m-- > 0;) {
          const Homogeneous step = m > 0 ? minus(hi[m - 1], lo[m - 1]) : Homogeneous{0, 0, 0, 0};
          const Homogeneous rise = minus(hi[m], lo[m]);
          hi[m] = {lo[m].x + a0 * rise.x + a1 * step.x, lo[m].y + a0 * rise.y + a1 * step.y,
                   lo[m].z + a0 * rise.z + a1 * step.z, lo[m].w + a0 * rise.w + a1 * step.w};
        }
      }
    }
    for (std::size_t m = 0; m <= p; ++m) {
      const Homogeneous& c = d[p][m];
      if (!finite(c.x) || !finite(c.y) || !finite(c.z) || !finite(c.w)) return false;
      coefficients[m] = c;
    }
    std::memcpy(knots, &t[k - p + 1], 2 * p * sizeof(double));
    for (std::size_t i = 0; i <= p; ++i) {
      const OvGePoint3d& c = s.controlPoints[k - p + i];
      points[i][0] = c.x;
      points[i][1] = c.y;
      points[i][2] = c.z;
    }
    weighted = !s.weights.empty();
    if (weighted) std::memcpy(weights, &s.weights[k - p], (p + 1) * sizeof(double));
    start = t[k];
    scale = 1 / width;
    degree = p;
    return true;
  }

  OvGePoint3d at(double u) const noexcept {
    const double x = (u - start) * scale;
    Homogeneous h = coefficients[degree];
    for (std::size_t m = degree; m-- > 0;) {
      const Homogeneous& c = coefficients[m];
      h = {h.x * x + c.x, h.y * x + c.y, h.z * x + c.z, h.w * x + c.w};
    }
    if (!weighted) return {h.x, h.y, h.z};  // w is 1
    return projected(h);
  }
};

// The forms of the spans evaluated last on this thread. A curve is mostly walked span by
// span, and a halving that crosses a knot goes back and forth between two spans; each form
// is checked against the numbers it was made from, so a changed or another spline never
// reads a stale one.
struct SpanForms {
  SpanForm forms[2];
  unsigned newest;

  const SpanForm* find(const Spline& s, std::size_t k) noexcept {
    for (unsigned i = 0; i < 2; ++i) {
      const SpanForm& f = forms[(newest + i) % 2];
      if (f.degree != 0 && f.matches(s, k)) return &f;
    }
    newest = (newest + 1) % 2;
    SpanForm& f = forms[newest];
    return f.make(s, k) ? &f : nullptr;
  }
};

[[gnu::tls_model("initial-exec")]] thread_local SpanForms spanForms;

OvGePoint3d evaluate(const Spline& s, double u) noexcept {
  const std::size_t k = spanOf(s, u);
  // The domain's end is de Boor's, which answers a clamped spline's last control point
  // exactly.
  if (static_cast<std::size_t>(s.degree) <= kMaxFormDegree && u < s.knots[s.controlPoints.size()]) {
    if (const SpanForm* f = spanForms.find(s, k)) return f->at(u);
  }
  return deBoor(s, k, u);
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
