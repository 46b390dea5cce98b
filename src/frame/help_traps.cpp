// Help traps are not built yet (VEXT-HELP-TRAP says so when called), so no trap and no
// filter can exist and there is nothing to release.
#include "frame/help_traps.h"

namespace vext {

void releaseHelpTraps() noexcept {}

}  // namespace vext
