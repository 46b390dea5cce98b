// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int varGetVar() {
  return notAvailable(u"VEXT-VAR-GETVAR");
}
int varSetVar() {
  return notAvailable(u"VEXT-VAR-SETVAR");
}

}  // namespace vext
