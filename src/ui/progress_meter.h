// The status bar's progress meter as VEXT-UI-PROGRESS drives it.
#pragma once

namespace vext {

// True from the moment VEXT-UI-PROGRESS started a meter until a call without arguments
// takes it down; one for the module, not per document.
extern bool meterActive;

}  // namespace vext
