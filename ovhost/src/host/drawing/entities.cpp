// The entity kinds' class descriptions, and the defaults of the queries that a kind answers
// only once its geometry is built: they say plainly that they are not available.
#include "drawing/entities.h"

#include "ovwin/text.h"

// Gives each entity kind its class description, supplies the base answers to geometry queries,
// checks splines and creates entities by type name. A description is a static inside desc(), built
// on the first call together with its parent, so the order in which files are initialised does not
// matter. isA() returns the same address, and kindOf relies on that when it compares pointers.
#define OV_DEFINE_HOST_CLASS(Class, Name, Parent) \
  OvRxClass* Class::desc() {                      \
    static OvRxClass cls(Name, Parent);           \
    return &cls;                                  \
  }                                               \
  OvRxClass* Class::isA() const {                 \
    return Class::desc();                         \
  }

// The base answers leave the output argument untouched, so callers must look at the status first.
OvStatus OvDbEntity::getGeomExtents(OvDbExtents&) const {
  return kOvNotImplemented;
}
OvStatus OvDbCurve::curveStartParam(double&) const {
  return kOvNotImplemented;
}
OvStatus OvDbCurve::curveEndParam(double&) const {
  return kOvNotImplemented;
}
OvStatus OvDbCurve::curveStartPoint(OvGePoint3d&) const {
  return kOvNotImplemented;
}
OvStatus OvDbCurve::curveEndPoint(OvGePoint3d&) const {
  return kOvNotImplemented;
}
OvStatus OvDbCurve::curvePointAtParam(double, OvGePoint3d&) const {
  return kOvNotImplemented;
}

namespace ovhost::db {

// The last argument must name the C++ base class of the kind, since nothing here checks the two
// against each other.
OV_DEFINE_HOST_CLASS(Line, u"OvDbLine", OvDbCurve::desc())
OV_DEFINE_HOST_CLASS(Circle, u"OvDbCircle", OvDbCurve::desc())
OV_DEFINE_HOST_CLASS(Arc, u"OvDbArc", OvDbCurve::desc())
OV_DEFINE_HOST_CLASS(Polyline, u"OvDbPolyline", OvDbCurve::desc())
OV_DEFINE_HOST_CLASS(Ellipse, u"OvDbEllipse", OvDbCurve::desc())
OV_DEFINE_HOST_CLASS(Spline, u"OvDbSpline", OvDbCurve::desc())
OV_DEFINE_HOST_CLASS(PointEntity, u"OvDbPoint", OvDbEntity::desc())
OV_DEFINE_HOST_CLASS(Text, u"OvDbText", OvDbEntity::desc())
OV_DEFINE_HOST_CLASS(ForeignEntity, u"OvDbForeignEntity", OvDbEntity::desc())
OV_DEFINE_HOST_CLASS(ForeignObject, u"OvDbForeignObject", OvDbObject::desc())

bool Spline::consistent() const noexcept {
  // The degree is tested first so that a negative one is never cast to an unsigned size. A cubic
  // needs at least 4 control points.
  if (degree < 1 || controlPoints.size() < static_cast<std::size_t>(degree) + 1) return false;
  // For example, 5 control points of degree 3 need 9 knots.
  if (knots.size() != controlPoints.size() + static_cast<std::size_t>(degree) + 1) return false;
  if (!weights.empty() && weights.size() != controlPoints.size()) return false;
  for (std::size_t i = 1; i < knots.size(); ++i) {
    // Equal neighbours pass, as repeated knots are allowed; only a decrease fails.
    if (knots[i] < knots[i - 1]) return false;
  }
  for (double w : weights) {
    // Written as a negation so that NaN is refused too, which w <= 0 would let through.
    if (!(w > 0)) return false;
  }
  return true;
}

std::unique_ptr<OvDbEntity> makeEntity(std::u16string_view typeName) {
  using ovwin::equalNoCase;
  if (equalNoCase(typeName, u"LINE")) return std::make_unique<Line>();
  if (equalNoCase(typeName, u"CIRCLE")) return std::make_unique<Circle>();
  if (equalNoCase(typeName, u"ARC")) return std::make_unique<Arc>();
  if (equalNoCase(typeName, u"POLYLINE")) return std::make_unique<Polyline>();
  if (equalNoCase(typeName, u"ELLIPSE")) return std::make_unique<Ellipse>();
  if (equalNoCase(typeName, u"SPLINE")) return std::make_unique<Spline>();
  if (equalNoCase(typeName, u"POINT")) return std::make_unique<PointEntity>();
  if (equalNoCase(typeName, u"TEXT")) return std::make_unique<Text>();
  return nullptr;
}

}  // namespace ovhost::db
