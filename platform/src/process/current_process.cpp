// The calling process's id, and sleeping, which the user's break cuts short.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "ovwin/process.h"
#include "ovwin/user_break.h"

DWORD GetCurrentProcessId() noexcept {
  return static_cast<DWORD>(::getpid());
}

void Sleep(DWORD milliseconds) noexcept {
  // The whole time passes, signals or not, unless the user's break comes first.
  const int breakFd = ovwin::userBreakDescriptor();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!ovwin::userBreak()) {
    int timeout = -1;
    if (milliseconds != INFINITE) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      timeout = static_cast<int>(std::min<long long>(left.count(), INT_MAX));
    }
    pollfd p{breakFd, POLLIN, 0};
    ::poll(&p, breakFd >= 0 ? 1 : 0, timeout);
  }
}
