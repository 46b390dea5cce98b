// The C runtime's shell command call, over wide text.
#pragma once

#include "ovwin/types.h"

// Runs the command through the command interpreter, /bin/sh -c, and waits for it. Answers
// the interpreter's exit status as it is (128 plus the signal number when a signal ended
// it), or -1 with errno set (and the last error) when the interpreter cannot be started.
// A null command asks whether the interpreter exists: non-zero when it does, else 0 with
// errno ENOENT. The command text is handed over unchanged.
int _wsystem(const WCHAR* command) noexcept;
