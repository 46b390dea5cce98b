// The current folder as the file functions read it: into a cleared 1024-character buffer.
#pragma once

#include "file/path_normal.h"
#include "ovwin/types.h"

namespace vext {

// The process's current folder in drive form; the empty text when it is longer than 1023
// characters or cannot be read.
void readCurrentFolder(WCHAR (&buffer)[kPathBufferSize]) noexcept;

}  // namespace vext
