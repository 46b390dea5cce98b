// VEXT-ENT-GEOMEXTENTS: the two corners of an entity's geometric extents, the minimum
// corner first. The entity is opened for reading only and closed on every way out.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "frame/result_list.h"
#include "geometry/open_object.h"
#include "host/args.h"
#include "ov/db.h"
#include "ov/oved.h"
#include "ov/ovut.h"

namespace vext {

namespace {

constexpr std::uint16_t kGeomExtentsMessage = 3;

}  // namespace

int entGeomExtents() {
  ArgCursor in(ovedGetArgs());
  if (!in.is(kResEntityName)) return reportError(kGeomExtentsMessage);
  const OvName name = entityNameOf(*in.current());
  in.advance();
  if (!in.atEnd()) return reportError(kGeomExtentsMessage);
  OpenedObject<OvDbEntity> entity;
  OvDbExtents extents;
  if (!entity.open(name) || entity->getGeomExtents(extents) != kOvOk) {
    ovedRetNil();
    return kFuncResult;
  }
  entity.close();
  const OvGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
  const double minCorner[3] = {lo.x, lo.y, lo.z};
  const double maxCorner[3] = {hi.x, hi.y, hi.z};
  const VextRbChain corners(ovutBuildList(kResPoint3d, minCorner, kResPoint3d, maxCorner, 0));
  if (!corners.head()) {
    ovedRetNil();
    return kFuncResult;
  }
  ovedRetList(corners.head());
  return kFuncResult;
}

}  // namespace vext
