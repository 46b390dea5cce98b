// The help-trap state that module unload releases.
#pragma once

namespace vext {

// Frees the traps and removes the window-message filter when any trap exists.
void releaseHelpTraps() noexcept;

}  // namespace vext
