// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int help() {
  return notAvailable(u"VEXT-HELP");
}
int helpTrap() {
  return notAvailable(u"VEXT-HELP-TRAP");
}

}  // namespace vext
