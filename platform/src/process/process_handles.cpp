// The calls on process and thread handles: waiting, the exit code, termination. CloseHandle
// is the handle table's (core/handle_table.h).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "core/boundary.h"
#include "ovwin/error.h"
#include "ovwin/process.h"
#include "ovwin/user_break.h"
#include "process_table.h"
#include "reaper.h"

using ovwin::detail::findRecord;
using ovwin::detail::HandleKind;
using ovwin::detail::processLock;

namespace {

// Each call finds the process record behind a handle, then takes the process lock before it reads
// or changes the record. A wait first tries to collect the process and sleeps only if it is still
// running; it gives up the lock while asleep and takes it again to decide the result. Termination
// sends the signal and notes the wanted exit code under one hold of the lock.
enum class Waited { Ended, TimedOut, Broken };

// Waits on a copy of the process's pidfd, so that the kernel wakes this thread itself when
// the process ends (the reaper may close the original meanwhile), and on the user's break.
Waited waitOnPidfd(std::unique_lock<std::mutex>& lock, ovwin::detail::ProcessRecord& record,
                   DWORD milliseconds) {
  // The copy has to be made before the lock is released, while record.pidfd still belongs to this
  // process.
  const int fd = ::fcntl(record.pidfd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    // No descriptor to spare: wait for the reaper to collect it.
    const auto ended = [&] { return record.ended; };
    auto& cv = ovwin::detail::processEnded();
    if (milliseconds == INFINITE) {
      cv.wait(lock, ended);
      return Waited::Ended;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ended) ? Waited::Ended
                                                                             : Waited::TimedOut;
  }
  // Sleeping with the lock held would block every other call that needs it, the reaper's work
  // included.
  lock.unlock();
  const int breakFd = ovwin::userBreakDescriptor();
  // Fixed once, so that interrupted polls do not lengthen the wait; unused when the wait is
  // INFINITE.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  bool broken = false;
  for (;;) {
    int timeout = -1;
    if (milliseconds != INFINITE) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      // A DWORD can exceed what poll takes: 3000000000 ms polls for 2147483647 first, and the next
      // round covers the remaining 852516353.
      timeout = static_cast<int>(std::min<long long>(left.count(), INT_MAX));
    }
    pollfd p[2] = {{fd, POLLIN, 0}, {breakFd, POLLIN, 0}};
    const int ready = ::poll(p, breakFd >= 0 ? 2 : 1, timeout);
    // When the process has ended as well, its end wins over the break.
    if (ready > 0 && !(p[0].revents & POLLIN) && ovwin::userBreak()) {
      broken = true;
      break;
    }
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;
  }
  ::close(fd);
  lock.lock();
  // Asked again under the lock, so a process that ended just as the time ran out still counts as
  // ended.
  if (ovwin::detail::collectProcess(record)) return Waited::Ended;
  return broken ? Waited::Broken : Waited::TimedOut;
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) noexcept {
  return ovwin::detail::guarded(WAIT_FAILED, [&]() -> DWORD {
    const auto record = findRecord(handle, HandleKind::Process, true);
    std::unique_lock lock(processLock());
    if (!record) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    if (ovwin::detail::collectProcess(*record)) return WAIT_OBJECT_0;
    if (milliseconds == 0) return WAIT_TIMEOUT;
    // The user's break ends a wait that would sleep, before or while it does.
    const Waited waited =
        ovwin::userBreak() ? Waited::Broken : waitOnPidfd(lock, *record, milliseconds);
    if (waited == Waited::Broken) {
      SetLastError(ERROR_OPERATION_ABORTED);
      return WAIT_FAILED;
    }
    return waited == Waited::Ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  });
}

// Until the record is marked ended the answer is STILL_ACTIVE, which is 259, so a program that
// exits with 259 looks like a running one.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) noexcept {
  return ovwin::detail::guarded(FALSE, [&]() -> BOOL {
    const auto record = findRecord(process, HandleKind::Process);
    std::lock_guard lock(processLock());
    if (!record) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (!exitCode) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *exitCode = record->ended ? record->exitCode : STILL_ACTIVE;
    return TRUE;
  });
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) noexcept {
  return ovwin::detail::guarded(FALSE, [&]() -> BOOL {
    const auto record = findRecord(process, HandleKind::Process);
    std::lock_guard lock(processLock());
    if (!record) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // A process that has already ended keeps its own exit code.
    if (ovwin::detail::collectProcess(*record)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (::syscall(SYS_pidfd_send_signal, record->pidfd, SIGKILL, nullptr, 0) != 0) {
      ovwin::setLastErrorFromErrno(errno);
      return FALSE;
    }
    record->terminated = true;
    record->terminateCode = exitCode;
    return TRUE;
  });
}

namespace ovwin {

// Hands back what createProcess stored from the STARTUPINFOW; flags and showWindow stay untouched
// when the result is false.
bool processStartState(HANDLE handle, DWORD& flags, WORD& showWindow) noexcept {
  return detail::guardedQuietly(false, [&] {
    const auto record = detail::findRecord(handle, detail::HandleKind::Process, true);
    std::lock_guard lock(processLock());
    if (!record) return false;
    flags = record->startFlags;
    showWindow = record->showWindow;
    return true;
  });
}

}  // namespace ovwin
