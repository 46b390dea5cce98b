// The curve queries and extents of the entity kinds other than the spline: lines, circles,
// arcs, lightweight polylines with bulges, ellipses, points and texts.
//
// Parameters: a line runs from 0 to its length, a circle from 0 to 2 pi, an arc and an
// ellipse over their angles (the end brought above the start, a whole turn when the two
// are equal), a polyline from 0 to its number of segments. A closed curve answers its start
// point as its end point, bit for bit, so that a caller sees the two ends coincide.
//
// Extents come from extentAlong, the reach of the entity along a direction, which each kind
// answers exactly: at its end points and wherever its tangent is across the direction.
#include "drawing/entity_geometry.h"

#include <cmath>

#include "geometry/vector_ops.h"

namespace ovhost::db {

namespace {

using ge::dot;
using ge::finite;
using ge::Range;
using ge::operator+;
using ge::operator-;
using ge::operator*;

// end - start brought into (0, 2 pi]. Ends that meet sweep a whole turn: equal angles, and
// an end given as the start plus a turn, which rounding leaves an ulp or two either side.
double sweepOf(double start, double end) noexcept {
  double s = std::fmod(end - start, kTwoPi);
  if (s <= 0) s += kTwoPi;
  if (s < kTwoPi * 1e-14 || s > kTwoPi * (1 - 1e-14)) s = kTwoPi;
  return s;
}

// Whether the angle a lies on the sweep from start.
bool onSweep(double a, double start, double sweep) noexcept {
  double off = std::fmod(a - start, kTwoPi);
  if (off < 0) off += kTwoPi;
  return off <= sweep;
}

bool inRange(double p, double a, double b) noexcept {
  return p >= a && p <= b;
}

OvStatus setPoint(OvGePoint3d& out, const OvGePoint3d& p) noexcept {
  if (!finite(p)) return kOvInvalidInput;
  out = p;
  return kOvOk;
}

// ---- line

bool lineOk(const Line& l) noexcept {
  return finite(l.start) && finite(l.end) && finite(l.start.distanceTo(l.end));
}

// ---- circle and arc

bool circleOk(const OvGePoint3d& center, double radius) noexcept {
  return finite(center) && finite(radius) && radius > 0;
}

OvGePoint3d onCircle(const OvGePoint3d& c, double r, double angle) noexcept {
  return {c.x + r * std::cos(angle), c.y + r * std::sin(angle), c.z};
}

bool arcOk(const Arc& a) noexcept {
  return circleOk(a.center, a.radius) && finite(a.startAngle) && finite(a.endAngle) &&
         finite(a.endAngle - a.startAngle);
}

// The reach of a circular arc along d: its ends, and the points where the circle is
// furthest along d and against it, when the arc passes them.
void arcSupport(const OvGePoint3d& c, double r, double start, double sweep, const OvGeVector3d& d,
                Range& range) noexcept {
  range.add(dot(onCircle(c, r, start), d));
  range.add(dot(onCircle(c, r, start + sweep), d));
  if (d.x == 0 && d.y == 0) return;
  const double peak = std::atan2(d.y, d.x);
  for (const double a : {peak, peak + kTwoPi / 2}) {
    if (onSweep(a, start, sweep)) range.add(dot(onCircle(c, r, a), d));
  }
}

// ---- ellipse

struct EllipseFrame {
  OvGePoint3d center;
  OvGeVector3d major;
  OvGeVector3d minor;
  double start = 0;
  double sweep = 0;
};

bool ellipseFrame(const Ellipse& e, EllipseFrame& f) noexcept {
  if (!finite(e.center) || !finite(e.majorAxis) || !finite(e.ratio) || !(e.ratio > 0) ||
      !(e.ratio <= 1) || !finite(e.startParam) || !finite(e.endParam) ||
      !finite(e.endParam - e.startParam))
    return false;
  const double length = e.majorAxis.length();
  // The minor axis lies across the major axis and the drawing's Z direction.
  const OvGeVector3d across = OvGeVector3d(0, 0, 1).crossProduct(e.majorAxis);
  const double acrossLength = across.length();
  if (!(length > 0) || !(acrossLength > 0) || !finite(length)) return false;
  f.center = e.center;
  f.major = e.majorAxis;
  f.minor = across * (e.ratio * length / acrossLength);
  f.start = e.startParam;
  f.sweep = sweepOf(e.startParam, e.endParam);
  return true;
}

OvGePoint3d onEllipse(const EllipseFrame& f, double t) noexcept {
  return f.center + (f.major * std::cos(t) + f.minor * std::sin(t));
}

// ---- polyline

// One segment of a polyline: a straight piece, or an arc given by its bulge (the tangent of
// a quarter of its angle). The arc is reckoned from its chord, never from its centre, so a
// tiny bulge stays exact: a point at angle phi from the chord's middle normal is
// mid + u * h sin(phi) / s + r * h (cos(phi) - cos(theta/2)) / s, with h half the chord,
// u the chord's direction, r its right-hand normal, theta the signed angle and
// s = sin(theta/2); phi runs from -theta/2 to theta/2.
struct Segment {
  OvGePoint3d p0, p1, mid;
  OvGeVector3d u, r;
  double h = 0;
  double theta = 0;
  double s = 0;
  bool straight = true;

  Segment(const OvGePoint3d& a, const OvGePoint3d& b, double bulge) noexcept : p0(a), p1(b) {
    const OvGeVector3d chord = b - a;
    h = 0.5 * std::hypot(chord.x, chord.y);
    mid = a + chord * 0.5;
    // Below this the arc's rise (bulge * h) is lost in the rounding of the points.
    straight = !(h > 0) || !(std::fabs(bulge) > 1e-15);
    if (straight) return;
    u = chord * (0.5 / h);
    r = OvGeVector3d(u.y, -u.x, 0);
    theta = 4 * std::atan(bulge);
    s = std::sin(theta / 2);
  }

  OvGePoint3d at(double t) const noexcept {
    if (t <= 0) return p0;
    if (t >= 1) return p1;
    if (straight) return p0 + (p1 - p0) * t;
    const double phi = theta * (t - 0.5);
    const double along = h * std::sin(phi) / s;
    // cos(phi) - cos(theta/2), written as a product so that it keeps its digits.
    const double rise =
        2 * h * std::sin((theta / 2 + phi) / 2) * std::sin((theta / 2 - phi) / 2) / s;
    return mid + (u * along + r * rise);
  }

  void support(const OvGeVector3d& d, Range& range) const noexcept {
    range.add(dot(p0, d));
    range.add(dot(p1, d));
    if (straight) return;
    // d . point(phi) is a sine wave in phi; its peaks are half a turn apart.
    const double peak = std::atan2(dot(u, d), dot(r, d));
    const double half = std::fabs(theta) / 2;
    for (double phi : {peak, peak - kTwoPi / 2, peak + kTwoPi / 2}) {
      if (phi >= -half && phi <= half) range.add(dot(at(phi / theta + 0.5), d));
    }
  }
};

bool polylineOk(const Polyline& p) noexcept {
  if (p.vertices.empty() || !finite(p.elevation)) return false;
  for (const PolylineVertex& v : p.vertices) {
    if (!finite(v.x) || !finite(v.y) || !finite(v.bulge)) return false;
  }
  return true;
}

std::size_t segmentCount(const Polyline& p) noexcept {
  const std::size_t n = p.vertices.size();
  return p.closed && n >= 2 ? n : n - 1;
}

OvGePoint3d vertexPoint(const Polyline& p, std::size_t i) noexcept {
  const PolylineVertex& v = p.vertices[i % p.vertices.size()];
  return {v.x, v.y, p.elevation};
}

Segment segmentOf(const Polyline& p, std::size_t i) noexcept {
  return Segment(vertexPoint(p, i), vertexPoint(p, i + 1), p.vertices[i].bulge);
}

// ---- text

std::size_t codePoints(const std::u16string& s) noexcept {
  std::size_t n = 0;
  for (char16_t c : s) {
    if (c < 0xDC00 || c > 0xDFFF) ++n;  // a trailing surrogate belongs to its leader
  }
  return n;
}

bool textOk(const Text& t) noexcept {
  return finite(t.position) && finite(t.height) && t.height >= 0 && finite(t.rotation);
}

// ---- every kind

OvStatus axisExtents(const OvDbEntity& e, OvDbExtents& extents) {
  double lo[3], hi[3];
  const OvGeVector3d axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k) {
    const OvStatus s = extentAlong(e, axes[k], lo[k], hi[k]);
    if (s != kOvOk) return s;
  }
  extents.set({lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]});
  return kOvOk;
}

}  // namespace

// ---- Line

OvStatus Line::curveStartParam(double& param) const {
  if (!lineOk(*this)) return kOvInvalidInput;
  param = 0;
  return kOvOk;
}
OvStatus Line::curveEndParam(double& param) const {
  if (!lineOk(*this)) return kOvInvalidInput;
  param = start.distanceTo(end);
  return kOvOk;
}
OvStatus Line::curveStartPoint(OvGePoint3d& point) const {
  return lineOk(*this) ? setPoint(point, start) : kOvInvalidInput;
}
OvStatus Line::curveEndPoint(OvGePoint3d& point) const {
  return lineOk(*this) ? setPoint(point, end) : kOvInvalidInput;
}
OvStatus Line::curvePointAtParam(double param, OvGePoint3d& point) const {
  if (!lineOk(*this)) return kOvInvalidInput;
  const double length = start.distanceTo(end);
  if (!inRange(param, 0, length)) return kOvInvalidInput;
  if (param == length) return setPoint(point, end);
  if (param == 0) return setPoint(point, start);
  return setPoint(point, start + (end - start) * (param / length));
}
OvStatus Line::getGeomExtents(OvDbExtents& extents) const {
  return axisExtents(*this, extents);
}

// ---- Circle

OvStatus Circle::curveStartParam(double& param) const {
  if (!circleOk(center, radius)) return kOvInvalidInput;
  param = 0;
  return kOvOk;
}
OvStatus Circle::curveEndParam(double& param) const {
  if (!circleOk(center, radius)) return kOvInvalidInput;
  param = kTwoPi;
  return kOvOk;
}
OvStatus Circle::curveStartPoint(OvGePoint3d& point) const {
  return circleOk(center, radius) ? setPoint(point, onCircle(center, radius, 0)) : kOvInvalidInput;
}
OvStatus Circle::curveEndPoint(OvGePoint3d& point) const {
  return curveStartPoint(point);
}
OvStatus Circle::curvePointAtParam(double param, OvGePoint3d& point) const {
  if (!circleOk(center, radius) || !inRange(param, 0, kTwoPi)) return kOvInvalidInput;
  if (param == kTwoPi) return curveStartPoint(point);
  return setPoint(point, onCircle(center, radius, param));
}
OvStatus Circle::getGeomExtents(OvDbExtents& extents) const {
  return axisExtents(*this, extents);
}

// ---- Arc

OvStatus Arc::curveStartParam(double& param) const {
  if (!arcOk(*this)) return kOvInvalidInput;
  param = startAngle;
  return kOvOk;
}
OvStatus Arc::curveEndParam(double& param) const {
  if (!arcOk(*this)) return kOvInvalidInput;
  param = startAngle + sweepOf(startAngle, endAngle);
  return kOvOk;
}
OvStatus Arc::curveStartPoint(OvGePoint3d& point) const {
  return arcOk(*this) ? setPoint(point, onCircle(center, radius, startAngle)) : kOvInvalidInput;
}
OvStatus Arc::curveEndPoint(OvGePoint3d& point) const {
  if (!arcOk(*this)) return kOvInvalidInput;
  if (sweepOf(startAngle, endAngle) == kTwoPi) return curveStartPoint(point);
  return setPoint(point, onCircle(center, radius, endAngle));
}
OvStatus Arc::curvePointAtParam(double param, OvGePoint3d& point) const {
  if (!arcOk(*this)) return kOvInvalidInput;
  const double end = startAngle + sweepOf(startAngle, endAngle);
  if (!inRange(param, startAngle, end)) return kOvInvalidInput;
  if (param == end) return curveEndPoint(point);
  return setPoint(point, onCircle(center, radius, param));
}
OvStatus Arc::getGeomExtents(OvDbExtents& extents) const {
  return axisExtents(*this, extents);
}

// ---- Ellipse

OvStatus Ellipse::curveStartParam(double& param) const {
  EllipseFrame f;
  if (!ellipseFrame(*this, f)) return kOvInvalidInput;
  param = f.start;
  return kOvOk;
}
OvStatus Ellipse::curveEndParam(double& param) const {
  EllipseFrame f;
  if (!ellipseFrame(*this, f)) return kOvInvalidInput;
  param = f.start + f.sweep;
  return kOvOk;
}
OvStatus Ellipse::curveStartPoint(OvGePoint3d& point) const {
  EllipseFrame f;
  if (!ellipseFrame(*this, f)) return kOvInvalidInput;
  return setPoint(point, onEllipse(f, f.start));
}
OvStatus Ellipse::curveEndPoint(OvGePoint3d& point) const {
  EllipseFrame f;
  if (!ellipseFrame(*this, f)) return kOvInvalidInput;
  if (f.sweep == kTwoPi) return curveStartPoint(point);
  return setPoint(point, onEllipse(f, endParam));
}
OvStatus Ellipse::curvePointAtParam(double param, OvGePoint3d& point) const {
  EllipseFrame f;
  if (!ellipseFrame(*this, f) || !inRange(param, f.start, f.start + f.sweep))
    return kOvInvalidInput;
  if (param == f.start + f.sweep) return curveEndPoint(point);
  return setPoint(point, onEllipse(f, param));
}
OvStatus Ellipse::getGeomExtents(OvDbExtents& extents) const {
  return axisExtents(*this, extents);
}

// ---- Polyline

OvStatus Polyline::curveStartParam(double& param) const {
  if (!polylineOk(*this)) return kOvInvalidInput;
  param = 0;
  return kOvOk;
}
OvStatus Polyline::curveEndParam(double& param) const {
  if (!polylineOk(*this)) return kOvInvalidInput;
  param = static_cast<double>(segmentCount(*this));
  return kOvOk;
}
OvStatus Polyline::curveStartPoint(OvGePoint3d& point) const {
  return polylineOk(*this) ? setPoint(point, vertexPoint(*this, 0)) : kOvInvalidInput;
}
OvStatus Polyline::curveEndPoint(OvGePoint3d& point) const {
  if (!polylineOk(*this)) return kOvInvalidInput;
  return setPoint(point, vertexPoint(*this, closed ? 0 : vertices.size() - 1));
}
OvStatus Polyline::curvePointAtParam(double param, OvGePoint3d& point) const {
  if (!polylineOk(*this)) return kOvInvalidInput;
  const std::size_t segments = segmentCount(*this);
  if (!inRange(param, 0, static_cast<double>(segments))) return kOvInvalidInput;
  if (segments == 0) return curveStartPoint(point);
  if (param == static_cast<double>(segments)) return curveEndPoint(point);
  const auto i = static_cast<std::size_t>(param);  // 0 <= param < segments
  return setPoint(point, segmentOf(*this, i).at(param - static_cast<double>(i)));
}
OvStatus Polyline::getGeomExtents(OvDbExtents& extents) const {
  return axisExtents(*this, extents);
}

// ---- Point, Text, unmodelled entities

OvStatus PointEntity::getGeomExtents(OvDbExtents& extents) const {
  return axisExtents(*this, extents);
}
OvStatus Text::getGeomExtents(OvDbExtents& extents) const {
  return axisExtents(*this, extents);
}
OvStatus ForeignEntity::getGeomExtents(OvDbExtents&) const {
  return kOvNotApplicable;
}

double textWidth(const Text& text) noexcept {
  return static_cast<double>(codePoints(text.text)) * kTextCellWidth * text.height;
}

void textBox(const Text& text, OvGePoint3d (&corners)[4]) noexcept {
  const OvGeVector3d dir(std::cos(text.rotation), std::sin(text.rotation), 0);
  const OvGeVector3d up(-dir.y, dir.x, 0);
  const double w = textWidth(text);
  corners[0] = text.position;
  corners[1] = text.position + dir * w;
  corners[2] = corners[1] + up * text.height;
  corners[3] = text.position + up * text.height;
}

OvStatus extentAlong(const OvDbEntity& entity, const OvGeVector3d& d, double& lo, double& hi) {
  if (!finite(d)) return kOvInvalidInput;
  Range range;
  if (const auto* l = dynamic_cast<const Line*>(&entity)) {
    if (!lineOk(*l)) return kOvInvalidInput;
    range.add(dot(l->start, d));
    range.add(dot(l->end, d));
  } else if (const auto* c = dynamic_cast<const Circle*>(&entity)) {
    if (!circleOk(c->center, c->radius)) return kOvInvalidInput;
    const double reach = c->radius * std::hypot(d.x, d.y);
    range.add(dot(c->center, d) - reach);
    range.add(dot(c->center, d) + reach);
  } else if (const auto* a = dynamic_cast<const Arc*>(&entity)) {
    if (!arcOk(*a)) return kOvInvalidInput;
    arcSupport(a->center, a->radius, a->startAngle, sweepOf(a->startAngle, a->endAngle), d, range);
  } else if (const auto* e = dynamic_cast<const Ellipse*>(&entity)) {
    EllipseFrame f;
    if (!ellipseFrame(*e, f)) return kOvInvalidInput;
    range.add(dot(onEllipse(f, f.start), d));
    range.add(dot(onEllipse(f, f.start + f.sweep), d));
    const double peak = std::atan2(dot(f.minor, d), dot(f.major, d));
    for (const double t : {peak, peak + kTwoPi / 2}) {
      if (onSweep(t, f.start, f.sweep)) range.add(dot(onEllipse(f, t), d));
    }
  } else if (const auto* p = dynamic_cast<const Polyline*>(&entity)) {
    if (!polylineOk(*p)) return kOvInvalidInput;
    range.add(dot(vertexPoint(*p, 0), d));
    for (std::size_t i = 0, n = segmentCount(*p); i < n; ++i)
      segmentOf(*p, i).support(d, range);
  } else if (const auto* s = dynamic_cast<const Spline*>(&entity)) {
    return splineExtentAlong(*s, d, lo, hi);
  } else if (const auto* pt = dynamic_cast<const PointEntity*>(&entity)) {
    if (!finite(pt->position)) return kOvInvalidInput;
    range.add(dot(pt->position, d));
  } else if (const auto* t = dynamic_cast<const Text*>(&entity)) {
    if (!textOk(*t)) return kOvInvalidInput;
    OvGePoint3d corners[4];
    textBox(*t, corners);
    for (const OvGePoint3d& corner : corners)
      range.add(dot(corner, d));
  } else {
    return kOvNotApplicable;
  }
  if (!finite(range.lo) || !finite(range.hi)) return kOvInvalidInput;
  lo = range.lo;
  hi = range.hi;
  return kOvOk;
}

OvStatus transformedExtents(const OvDbEntity& entity, const OvGeMatrix3d& m, OvDbExtents& extents) {
  double lo[3], hi[3];
  for (int k = 0; k < 3; ++k) {
    // Row k of the matrix gives the new coordinate k of every point.
    const OvGeVector3d row(m.entry[k][0], m.entry[k][1], m.entry[k][2]);
    const OvStatus s = extentAlong(entity, row, lo[k], hi[k]);
    if (s != kOvOk) return s;
    lo[k] += m.entry[k][3];
    hi[k] += m.entry[k][3];
    if (!finite(lo[k]) || !finite(hi[k])) return kOvInvalidInput;
  }
  extents.set({lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]});
  return kOvOk;
}

}  // namespace ovhost::db
