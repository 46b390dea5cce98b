// The calls on process and thread handles: waiting, the exit code, termination, closing.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "ovwin/error.h"
#include "ovwin/process.h"
#include "process_table.h"
#include "reaper.h"

using ovwin::detail::findRecord;
using ovwin::detail::HandleKind;
using ovwin::detail::processLock;

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) noexcept {
  try {
    std::unique_lock lock(processLock());
    const auto record = findRecord(handle, HandleKind::Process, true);
    if (!record) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    const auto ended = [&] { return record->ended; };
    auto& cv = ovwin::detail::processEnded();
    if (milliseconds == INFINITE) {
      cv.wait(lock, ended);
    } else if (!cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ended)) {
      return WAIT_TIMEOUT;
    }
    return WAIT_OBJECT_0;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return WAIT_FAILED;
  }
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) noexcept {
  try {
    std::lock_guard lock(processLock());
    const auto record = findRecord(process, HandleKind::Process);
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
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) noexcept {
  try {
    std::lock_guard lock(processLock());
    const auto record = findRecord(process, HandleKind::Process);
    if (!record) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (ovwin::detail::hasExited(*record)) {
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
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL CloseHandle(HANDLE handle) noexcept {
  try {
    std::lock_guard lock(processLock());
    if (!findRecord(handle, HandleKind::Process, true)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    ovwin::detail::releaseHandle(handle);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

namespace ovwin {

bool processStartState(HANDLE handle, DWORD& flags, WORD& showWindow) noexcept {
  try {
    std::lock_guard lock(processLock());
    const auto record = detail::findRecord(handle, detail::HandleKind::Process, true);
    if (!record) return false;
    flags = record->startFlags;
    showWindow = record->showWindow;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ovwin
