// CloseHandle, the one call that closes the handles of open files, processes and threads.
#pragma once

#include "ovwin/types.h"

// Closes a handle that CloseHandle may close; FALSE with ERROR_INVALID_HANDLE for any other
// value (directory searches are closed with FindClose).
BOOL CloseHandle(HANDLE handle) noexcept;
