// A host system variable as text, for the profile key of the stored variables and the help
// trap.
#pragma once

#include "ovwin/types.h"

namespace vext {

// The system-variable text buffer, in characters.
inline constexpr int kSysvarTextSize = 4096;

// The variable's value as text in a buffer shared by the module, valid until the next call:
// reals and angles in the drawing's units, integers in decimal, texts whole when shorter
// than 4095 characters ("Sysvar error, string too long" otherwise), "Sysvar error" for any
// other kind, the empty text when the host has no such variable.
const WCHAR* sysvarAsText(const WCHAR* name) noexcept;

}  // namespace vext
