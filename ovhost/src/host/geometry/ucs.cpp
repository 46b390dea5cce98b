// The drawing's UCS and the module interface's point conversions ovdbUcs2Wcs and
// ovdbWcs2Ucs.
#include "geometry/ucs.h"

#include <cmath>

#include "host_state.h"
#include "ov/db.h"

namespace ovhost {

namespace {

bool finite(const OvGeVector3d& v) noexcept {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

OvGeVector3d scaled(const OvGeVector3d& v, double k) noexcept {
  return {v.x * k, v.y * k, v.z * k};
}

// X normalised, Y made perpendicular to it and normalised, Z = X x Y; false when the two
// directions do not span a plane.
bool orthonormal(const OvGeVector3d& xDir, const OvGeVector3d& yDir, OvGeVector3d& x,
                 OvGeVector3d& y, OvGeVector3d& z) noexcept {
  // Tested first because NaN or infinity would otherwise spread into the axes. On any false return
  // the outputs may be partly written: x is already set when the Y test fails.
  if (!finite(xDir) || !finite(yDir)) return false;
  const double lx = xDir.length();
  // Written as a negated comparison so that a NaN length would be refused along with zero.
  if (!(lx > 0)) return false;
  x = scaled(xDir, 1 / lx);
  // Takes the part of Y that runs along X out of it. With xDir (2,0,0) and yDir (3,4,0), x is
  // (1,0,0), along is 3, across is (0,4,0), and y becomes (0,1,0).
  const double along = yDir.dotProduct(x);
  const OvGeVector3d across{yDir.x - along * x.x, yDir.y - along * x.y, yDir.z - along * x.z};
  const double ly = across.length();
  // Directions that are parallel to within rounding make no plane.
  if (!(ly > 1e-12 * yDir.length())) return false;
  y = scaled(across, 1 / ly);
  // Needs no scaling: the cross product of two perpendicular unit vectors already has length 1,
  // and this order makes the system right-handed.
  z = x.crossProduct(y);
  return true;
}

SysvarValue pointValue(const OvGeVector3d& v) {
  SysvarValue out;
  out.kind = SysvarValue::Kind::Point;
  out.point[0] = v.x;
  out.point[1] = v.y;
  out.point[2] = v.z;
  return out;
}

}  // namespace

// Turns the point first, then shifts it. With origin (10,0,0), x (0,1,0) and y (-1,0,0), the point
// (1,0,0) goes to (10,1,0).
OvGePoint3d UcsFrame::toWorld(const OvGePoint3d& p) const noexcept {
  const OvGeVector3d v = vectorToWorld({p.x, p.y, p.z});
  return {origin.x + v.x, origin.y + v.y, origin.z + v.z};
}

// Undoes toWorld in reverse order, so the origin comes off before the axes are applied.
OvGePoint3d UcsFrame::fromWorld(const OvGePoint3d& p) const noexcept {
  const OvGeVector3d v = vectorFromWorld({p.x - origin.x, p.y - origin.y, p.z - origin.z});
  return {v.x, v.y, v.z};
}

OvGeVector3d UcsFrame::vectorToWorld(const OvGeVector3d& v) const noexcept {
  return {v.x * x.x + v.y * y.x + v.z * z.x, v.x * x.y + v.y * y.y + v.z * z.y,
          v.x * x.z + v.y * y.z + v.z * z.z};
}

// Dot products invert vectorToWorld only while the axes are perpendicular unit vectors, which
// orthonormal ensures for the frames currentUcs reads.
OvGeVector3d UcsFrame::vectorFromWorld(const OvGeVector3d& v) const noexcept {
  return {v.dotProduct(x), v.dotProduct(y), v.dotProduct(z)};
}

// Answers a default-constructed frame when there is no document, a variable can't be read, or the
// stored values make no valid system.
UcsFrame currentUcs(HostState& host, Document* doc) {
  UcsFrame frame;
  if (!doc) return frame;
  SysvarValue org, xd, yd;
  if (!readSysvar(host, doc, u"UCSORG", org) || !readSysvar(host, doc, u"UCSXDIR", xd) ||
      !readSysvar(host, doc, u"UCSYDIR", yd))
    return frame;
  // Filled separately from the fallback, so that a failure halfway never returns a half-set frame.
  UcsFrame read;
  if (!orthonormal({xd.point[0], xd.point[1], xd.point[2]}, {yd.point[0], yd.point[1], yd.point[2]},
                   read.x, read.y, read.z))
    return frame;
  read.origin = {org.point[0], org.point[1], org.point[2]};
  if (!std::isfinite(read.origin.x) || !std::isfinite(read.origin.y) ||
      !std::isfinite(read.origin.z))
    return frame;
  return read;
}

// Both checks come before the first write, so a refused call leaves the variables as they were and
// sets why.
bool setUcs(Document& doc, const OvGePoint3d& origin, const OvGeVector3d& xDir,
            const OvGeVector3d& yDir, std::u16string& why) {
  OvGeVector3d x, y, z;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
    why = u"the origin must be finite";
    return false;
  }
  if (!orthonormal(xDir, yDir, x, y, z)) {
    why = u"the X and Y directions must be finite, of some length and not parallel";
    return false;
  }
  // The three variables are read-only for setvar; the UCS is their only writer.
  SysvarStore& store = doc.drawingVariables();
  store.set(*findSysvar(u"UCSORG"), pointValue({origin.x, origin.y, origin.z}));
  // The adjusted unit axes are stored, not the caller's directions. Z is not stored; currentUcs
  // derives it again.
  store.set(*findSysvar(u"UCSXDIR"), pointValue(x));
  store.set(*findSysvar(u"UCSYDIR"), pointValue(y));
  doc.drawing().touch();
  return true;
}

}  // namespace ovhost

namespace {

// The input is copied into a local before the output is written, so from and to may be the same
// array. Exceptions become kStatusError, as the exported callers are noexcept.
int convert(const double from[3], double to[3], bool displacement, bool toWorld) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h || !from || !to) return kStatusError;
  try {
    const ovhost::UcsFrame frame = ovhost::currentUcs(*h, h->active);
    // A displacement is only turned by the axes; the origin plays no part in it.
    if (displacement) {
      const OvGeVector3d v{from[0], from[1], from[2]};
      const OvGeVector3d r = toWorld ? frame.vectorToWorld(v) : frame.vectorFromWorld(v);
      to[0] = r.x, to[1] = r.y, to[2] = r.z;
    } else {
      const OvGePoint3d p{from[0], from[1], from[2]};
      const OvGePoint3d r = toWorld ? frame.toWorld(p) : frame.fromWorld(p);
      to[0] = r.x, to[1] = r.y, to[2] = r.z;
    }
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}

}  // namespace

OV_HOST_API int ovdbUcs2Wcs(const double from[3], double to[3], bool displacement) noexcept {
  return convert(from, to, displacement, true);
}

OV_HOST_API int ovdbWcs2Ucs(const double from[3], double to[3], bool displacement) noexcept {
  return convert(from, to, displacement, false);
}
