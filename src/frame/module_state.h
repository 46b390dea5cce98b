// The module-wide state that lives from the module's start to its end.
#pragma once

#include <cstdint>

#include "ovwin/types.h"

namespace vext {

// The resource library "OvSolvoRes.dll", held from module load to unload.
extern HMODULE resourceLibrary;
// The module's own instance, recorded when the process attaches the module.
extern HINSTANCE moduleInstance;
// The version handshake's kept value.
extern std::uint32_t handshakeValue;

}  // namespace vext
