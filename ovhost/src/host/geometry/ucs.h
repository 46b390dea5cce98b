// The current user coordinate system of a drawing: its origin and axes as the drawing keeps
// them (UCSORG, UCSXDIR, UCSYDIR), made orthonormal, and conversion of points and
// displacements between it and the world system.
#pragma once

#include <string>

#include "ov/ge.h"

namespace ovhost {

class Document;
struct HostState;

struct UcsFrame {
  OvGePoint3d origin;
  OvGeVector3d x{1, 0, 0};
  OvGeVector3d y{0, 1, 0};
  OvGeVector3d z{0, 0, 1};

  OvGePoint3d toWorld(const OvGePoint3d& p) const noexcept;
  OvGePoint3d fromWorld(const OvGePoint3d& p) const noexcept;
  OvGeVector3d vectorToWorld(const OvGeVector3d& v) const noexcept;
  OvGeVector3d vectorFromWorld(const OvGeVector3d& v) const noexcept;
};

// The document's UCS; the world system when there is no document or its axes are unusable.
UcsFrame currentUcs(HostState& host, Document* doc);

// Sets the document's UCS: origin, X direction, and a direction in the XY plane that Y is
// made from (its part across X). False with the reason when the directions are not finite,
// of zero length or parallel.
bool setUcs(Document& doc, const OvGePoint3d& origin, const OvGeVector3d& xDir,
            const OvGeVector3d& yDir, std::u16string& why);

}  // namespace ovhost
