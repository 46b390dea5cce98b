// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int entCurvePoints() {
  return notAvailable(u"VEXT-ENT-CURVEPOINTS");
}
int entGeomExtents() {
  return notAvailable(u"VEXT-ENT-GEOMEXTENTS");
}

}  // namespace vext
