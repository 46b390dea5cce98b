// The curve queries, extents and the module's halving on curves built from arbitrary bytes:
// raw coordinates (not finite ones included), bulges, knots out of order or repeated, zero
// or negative weights, and any tolerance. Nothing crashes or runs away: the points of the
// halving stay within its bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "drawing/entity_geometry.h"
#include "geometry/curve_subdivision.h"
#include "ov/ovut.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A double from eight raw bytes, or a small whole number from one: both kinds of value.
  double number() {
    if (byte() & 1) return static_cast<double>(static_cast<std::int8_t>(byte()));
    double v = 0;
    std::uint8_t raw[8] = {};
    for (std::uint8_t& b : raw)
      b = byte();
    std::memcpy(&v, raw, sizeof v);
    return v;
  }
  OvGePoint3d point() { return {number(), number(), number()}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

std::unique_ptr<OvDbCurve> curveFrom(Bytes& in) {
  using namespace ovhost::db;
  switch (in.byte() % 6) {
    case 0: {
      auto l = std::make_unique<Line>();
      l->start = in.point();
      l->end = in.point();
      return l;
    }
    case 1: {
      auto c = std::make_unique<Circle>();
      c->center = in.point();
      c->radius = in.number();
      return c;
    }
    case 2: {
      auto a = std::make_unique<Arc>();
      a->center = in.point();
      a->radius = in.number();
      a->startAngle = in.number();
      a->endAngle = in.number();
      return a;
    }
    case 3: {
      auto p = std::make_unique<Polyline>();
      const int n = in.byte() % 8;
      for (int i = 0; i < n; ++i)
        p->vertices.push_back({in.number(), in.number(), in.number()});
      p->closed = in.byte() & 1;
      p->elevation = in.number();
      return p;
    }
    case 4: {
      auto e = std::make_unique<Ellipse>();
      e->center = in.point();
      e->majorAxis = {in.number(), in.number(), in.number()};
      e->ratio = in.number();
      e->startParam = in.number();
      e->endParam = in.number();
      return e;
    }
    default: {
      auto s = std::make_unique<Spline>();
      s->degree = in.byte() % 7;  // 0 does not fit
      const int n = in.byte() % 10;
      for (int i = 0; i < n; ++i)
        s->controlPoints.push_back(in.point());
      const int knots = in.byte() % 20;
      for (int i = 0; i < knots; ++i)
        s->knots.push_back(in.number());
      if (in.byte() & 1) {
        for (int i = 0; i < n; ++i)
          s->weights.push_back(in.number());
      }
      return s;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const std::unique_ptr<OvDbCurve> curve = curveFrom(in);
  const double tolerance = std::fabs(in.number());
  OvDbExtents box;
  curve->getGeomExtents(box);
  OvGeMatrix3d m;
  m.setToRotation(in.number(), {in.number(), in.number(), in.number()}, in.point());
  ovhost::db::transformedExtents(*curve, m, box);
  double a, b;
  OvGePoint3d s, e;
  if (curve->curveStartParam(a) != kOvOk || curve->curveEndParam(b) != kOvOk ||
      curve->curveStartPoint(s) != kOvOk || curve->curveEndPoint(e) != kOvOk)
    return 0;
  require(a <= b);
  ovhost::db::curveOutline(*curve, tolerance, 2000);
  // The module's halving on a chain of its two ends, as VEXT-ENT-CURVEPOINTS runs it.
  resbuf* first = ovutNewRb(kResPoint3d);
  resbuf* last = ovutNewRb(kResPoint3d);
  first->value.point[0] = s.x, first->value.point[1] = s.y, first->value.point[2] = s.z;
  last->value.point[0] = e.x, last->value.point[1] = e.y, last->value.point[2] = e.z;
  first->next = last;
  if (!(tolerance >= 0)) {
    ovutRelRb(first);
    return 0;
  }
  vext::Subdivision halving{*curve, tolerance, vext::kSizeFloor * vext::curveSize(*curve, a, b)};
  halving.run(first, a, last, b);
  std::size_t count = 0;
  for (const resbuf* r = first; r; r = r->next)
    ++count;
  require(count == halving.added + 2 && halving.added <= vext::kMaxPoints);
  ovutRelRb(first);
  return 0;
}
