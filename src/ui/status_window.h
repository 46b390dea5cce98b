// The one modeless status window of the module, which module unload destroys.
#pragma once

namespace vext {

// Destroys the status window, window and object, when one exists, and forgets it.
void destroyStatusWindow() noexcept;

}  // namespace vext
