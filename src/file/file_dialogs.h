// The writability test of VEXT-FILE-WRITEDIALOG.
#pragma once

#include "ovwin/types.h"

namespace vext {

// True when the file can be written: an existing file opens for writing, or a missing one
// can be created in its folder. An existing file is left unchanged and no new file is left
// behind.
bool canWriteFile(const WCHAR* path) noexcept;

}  // namespace vext
