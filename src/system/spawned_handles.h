// The process handles that VEXT-SYS-SPAWN answered. VEXT-SYS-WAIT and VEXT-SYS-TERM act on
// these values only: any other integer, -1 above all (the host's own process on Windows), must
// never reach the platform as a handle.
#pragma once

#include <cstdint>

namespace vext {

// Makes room for one more handle, so that remembering it after the process has started
// cannot fail; throws when there is no memory.
void reserveSpawnedHandle();

// Records a handle answered to LISP; called after reserveSpawnedHandle.
void rememberSpawnedHandle(std::int32_t handle) noexcept;

bool isSpawnedHandle(std::int32_t handle) noexcept;

}  // namespace vext
