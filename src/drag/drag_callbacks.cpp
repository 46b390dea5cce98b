// The drag callbacks. The callback's signature carries only the cursor point and the
// matrix, so the base point, the axis and the rubber band come from the active document's
// record; without one the callback leaves the matrix alone and answers kStatusNone.
#include "drag/drag_callbacks.h"

#include <cstring>

#include "drag/drag_vars.h"
#include "frame/doc_records.h"
#include "ov/db.h"
#include "ov/oved.h"
#include "ov/ovut.h"

namespace vext {

namespace {

OvGePoint3d asPoint(const double (&p)[3]) noexcept {
  return {p[0], p[1], p[2]};
}

int dragCallback(DragKind kind, double point[3], OvGeMatrix3d& matrix) noexcept {
  const DocData* record = activeDocumentRecord();
  if (!record) return kStatusNone;
  double base[3];
  ovdbWcs2Ucs(record->basePoint, base, false);
  double p[3] = {point[0], point[1], point[2]};
  if (getIntSysVar(u"ORTHOMODE") == 1) {
    applyOrtho(p, base);
    // The host sees the constrained point.
    std::memcpy(point, p, sizeof p);
  }
  const OvGePoint3d basePoint = asPoint(record->basePoint);
  OvGeMatrix3d m;
  switch (kind) {
    case DragKind::Move: {
      double world[3];
      ovdbUcs2Wcs(p, world, false);
      const OvGeVector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
      m.setToAlignCoordSys(basePoint, x, y, z, asPoint(world), x, y, z);
      break;
    }
    case DragKind::Rotate: {
      const OvGeVector3d axis(record->rotationAxis[0], record->rotationAxis[1],
                              record->rotationAxis[2]);
      m.setToRotation(ovutAngle(base, p), axis, basePoint);
      break;
    }
    case DragKind::Scale:
      m.setToScaling(ovutDistance(base, p), basePoint);
      break;
  }
  std::memcpy(matrix.entry, m.entry, sizeof m.entry);
  if (record->drawRubberBand) {
    ovedRedraw(nullptr, 1);  // erases the line of the previous position
    ovedGrDraw(base, p, -1, record->highlightRubberBand);
  }
  return kStatusNormal;
}

}  // namespace

int moveDragCallback(double point[3], OvGeMatrix3d& matrix) {
  return dragCallback(DragKind::Move, point, matrix);
}
int rotateDragCallback(double point[3], OvGeMatrix3d& matrix) {
  return dragCallback(DragKind::Rotate, point, matrix);
}
int scaleDragCallback(double point[3], OvGeMatrix3d& matrix) {
  return dragCallback(DragKind::Scale, point, matrix);
}

}  // namespace vext
