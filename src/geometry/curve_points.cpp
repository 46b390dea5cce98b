// VEXT-ENT-CURVEPOINTS: the points of a curve entity from its start to its end, each chord
// within the tolerance of the curve. The curve is opened for reading only and closed on
// every way out.
#include <cmath>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "frame/result_list.h"
#include "geometry/curve_subdivision.h"
#include "geometry/open_object.h"
#include "host/args.h"
#include "ov/db.h"
#include "ov/oved.h"

namespace vext {

namespace {

constexpr std::uint16_t kCurvePointsMessage = 2;

// The ends, then the points between them. The list stays empty when the
// curve cannot answer one of its four queries.
void collectPoints(const OvDbCurve& curve, double tolerance, VextRbList& list) noexcept {
  double startParam, endParam;
  OvGePoint3d start, end;
  if (curve.curveStartParam(startParam) != kOvOk || curve.curveEndParam(endParam) != kOvOk ||
      curve.curveStartPoint(start) != kOvOk || curve.curveEndPoint(end) != kOvOk)
    return;
  const double s[3] = {start.x, start.y, start.z};
  const double e[3] = {end.x, end.y, end.z};
  list.appendPoint(s);
  list.appendPoint(e);
  resbuf* first = list.elementAt(1);
  resbuf* last = list.elementAt(2);
  if (!first || !last) return;
  Subdivision subdivision{curve, tolerance, kSizeFloor * curveSize(curve, startParam, endParam)};
  subdivision.run(first, startParam, last, endParam);
}

}  // namespace

int entCurvePoints() {
  ArgCursor in(ovedGetArgs());
  if (!in.is(kResEntityName)) return reportError(kCurvePointsMessage);
  const OvName name = entityNameOf(*in.current());
  in.advance();
  double tolerance = -1.0;
  if (in.is(kResReal)) {
    tolerance = std::fabs(in.current()->value.real);
    in.advance();
  }
  // Below 0.0 (so also missing) is refused, and so is a tolerance that is not a number,
  // which no deviation could ever be compared with.
  if (!(tolerance >= 0.0) || !in.atEnd()) return reportError(kCurvePointsMessage);
  OpenedObject<OvDbCurve> curve;
  if (!curve.open(name)) return reportError(kCurvePointsMessage);
  VextRbList list;
  collectPoints(*curve, tolerance, list);
  curve.close();
  ovedRetList(list.head());
  return kFuncResult;
}

}  // namespace vext
