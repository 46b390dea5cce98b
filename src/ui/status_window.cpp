// The status window is not built yet (VEXT-UI-STATUS says so when called), so none can
// exist and there is nothing to destroy.
#include "ui/status_window.h"

namespace vext {

void destroyStatusWindow() noexcept {}

}  // namespace vext
