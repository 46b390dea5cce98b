// The kinds of entity the host models, each with typed fields that hold its geometry in
// world coordinates, and the objects whose kind the host keeps without modelling it.
//
// The curve kinds answer the curve queries of OvDbCurve and every kind its geometric
// extents through the overrides declared here; the fields are the whole stored geometry,
// so those queries need nothing else. docs/drawings.md gives each kind's fields in the file
// and their group codes in LISP.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ov/db.h"

namespace ovhost::db {

inline constexpr double kTwoPi = 6.28318530717958647692;

// The queries that every curve kind overrides: its parameter range, its ends, its points
// and its geometric extents (drawing/curves.cpp, drawing/spline_curve.cpp).
#define OV_HOST_CURVE_QUERIES                                   \
  OvStatus getGeomExtents(OvDbExtents& extents) const override; \
  OvStatus curveStartParam(double& param) const override;       \
  OvStatus curveEndParam(double& param) const override;         \
  OvStatus curveStartPoint(OvGePoint3d& point) const override;  \
  OvStatus curveEndPoint(OvGePoint3d& point) const override;    \
  OvStatus curvePointAtParam(double param, OvGePoint3d& point) const override;

class Line final : public OvDbCurve {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  OV_HOST_CURVE_QUERIES
  const WCHAR* typeName() const override { return u"LINE"; }
  OvGePoint3d start;
  OvGePoint3d end;
};

class Circle final : public OvDbCurve {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  OV_HOST_CURVE_QUERIES
  const WCHAR* typeName() const override { return u"CIRCLE"; }
  OvGePoint3d center;
  double radius = 1;
};

// Counter-clockwise from startAngle to endAngle (radians, from the X axis).
class Arc final : public OvDbCurve {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  OV_HOST_CURVE_QUERIES
  const WCHAR* typeName() const override { return u"ARC"; }
  OvGePoint3d center;
  double radius = 1;
  double startAngle = 0;
  double endAngle = kTwoPi;
};

// A vertex of a lightweight polyline; the bulge belongs to the segment that starts here
// (the tangent of a quarter of its arc's angle, negative for a clockwise arc, 0 straight).
struct PolylineVertex {
  double x = 0;
  double y = 0;
  double bulge = 0;
};

// A lightweight polyline: 2D vertices at one elevation in the XY plane.
class Polyline final : public OvDbCurve {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  OV_HOST_CURVE_QUERIES
  const WCHAR* typeName() const override { return u"POLYLINE"; }
  std::vector<PolylineVertex> vertices;
  bool closed = false;
  double elevation = 0;
};

// From startParam to endParam (radians of the eccentric anomaly, 0 to 2 pi for a whole one).
class Ellipse final : public OvDbCurve {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  OV_HOST_CURVE_QUERIES
  const WCHAR* typeName() const override { return u"ELLIPSE"; }
  OvGePoint3d center;
  OvGeVector3d majorAxis{1, 0, 0};  // from the centre to the end of the major axis
  double ratio = 1;                 // minor axis / major axis, above 0 and at most 1
  double startParam = 0;
  double endParam = kTwoPi;
};

// A NURBS curve: knots.size() == controlPoints.size() + degree + 1, and weights empty (all 1)
// or one per control point.
class Spline final : public OvDbCurve {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  OV_HOST_CURVE_QUERIES
  const WCHAR* typeName() const override { return u"SPLINE"; }
  int degree = 3;
  bool closed = false;
  bool periodic = false;
  bool rational = false;
  std::vector<double> knots;
  std::vector<double> weights;
  std::vector<OvGePoint3d> controlPoints;
  std::vector<OvGePoint3d> fitPoints;
  // Whether the counts fit together as above.
  bool consistent() const noexcept;
};

class PointEntity final : public OvDbEntity {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  OvStatus getGeomExtents(OvDbExtents& extents) const override;
  const WCHAR* typeName() const override { return u"POINT"; }
  OvGePoint3d position;
};

class Text final : public OvDbEntity {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  OvStatus getGeomExtents(OvDbExtents& extents) const override;
  const WCHAR* typeName() const override { return u"TEXT"; }
  OvGePoint3d position;
  double height = 1;
  double rotation = 0;  // radians
  std::u16string text;
  std::u16string style = u"STANDARD";
};

// An entity of a type the host does not model: its type, handle, layer and colour are known,
// everything else of its record is kept in the drawing's extra members as it came.
class ForeignEntity final : public OvDbEntity {
 public:
  explicit ForeignEntity(std::u16string type) : type_(std::move(type)) {}
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  // It has no geometry that the host knows: kOvNotApplicable.
  OvStatus getGeomExtents(OvDbExtents& extents) const override;
  const WCHAR* typeName() const override { return type_.c_str(); }

 private:
  std::u16string type_;
};

// An object of a kind the host does not model, in a dictionary: kept whole, as the JSON
// text of its record (which the writer gives back as it came).
class ForeignObject final : public OvDbObject {
 public:
  ForeignObject(std::u16string type, std::string record)
      : type(std::move(type)), record(std::move(record)) {}
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  std::u16string type;
  std::string record;
};

// The object as one of the final kinds above, or null: a comparison of class descriptions,
// which the file's loops over every entity can afford where dynamic_cast is slow.
template <class Kind>
Kind* kindOf(OvDbObject* o) noexcept {
  return o && o->isA() == Kind::desc() ? static_cast<Kind*>(o) : nullptr;
}
template <class Kind>
const Kind* kindOf(const OvDbObject* o) noexcept {
  return o && o->isA() == Kind::desc() ? static_cast<const Kind*>(o) : nullptr;
}

// A new entity of a modelled type name (compared without case), or null.
std::unique_ptr<OvDbEntity> makeEntity(std::u16string_view typeName);

}  // namespace ovhost::db
