// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int fileWriteDialog() {
  return notAvailable(u"VEXT-FILE-WRITEDIALOG");
}
int fileReadDialog() {
  return notAvailable(u"VEXT-FILE-READDIALOG");
}

}  // namespace vext
