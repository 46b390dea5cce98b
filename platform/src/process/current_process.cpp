// The calling process's id, and sleeping.
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ovwin/process.h"

DWORD GetCurrentProcessId() noexcept {
  return static_cast<DWORD>(::getpid());
}

void Sleep(DWORD milliseconds) noexcept {
  if (milliseconds == INFINITE) {
    for (;;)
      ::pause();
  }
  // sleep_for resumes after a signal, so the whole time passes.
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
