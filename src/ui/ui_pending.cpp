// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int uiMessage() {
  return notAvailable(u"VEXT-UI-MESSAGE");
}
int uiPickDir() {
  return notAvailable(u"VEXT-UI-PICKDIR");
}
int uiProgress() {
  return notAvailable(u"VEXT-UI-PROGRESS");
}
int uiStatus() {
  return notAvailable(u"VEXT-UI-STATUS");
}
int uiTxtEd() {
  return notAvailable(u"VEXT-UI-TXTED");
}

}  // namespace vext
