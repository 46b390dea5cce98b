// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int ssClearPrev() {
  return notAvailable(u"VEXT-SS-CLEAR-PREV");
}
int ssDragMove() {
  return notAvailable(u"VEXT-SS-DRAG-MOVE");
}
int ssDragRotate() {
  return notAvailable(u"VEXT-SS-DRAG-ROTATE");
}
int ssDragScale() {
  return notAvailable(u"VEXT-SS-DRAG-SCALE");
}

}  // namespace vext
