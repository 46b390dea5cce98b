// VEXT-SYS-WAIT and VEXT-SYS-TERM: waiting for and ending a process that VEXT-SYS-SPAWN
// started. Only handles that it answered reach the platform.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "frame/results.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/error.h"
#include "ovwin/process.h"
#include "system/spawned_handles.h"

namespace vext {

namespace {

HANDLE asHandle(std::int32_t value) noexcept {
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value));
}

}  // namespace

int sysWait() {
  ArgCursor args(ovedGetArgs());
  std::int32_t handle = 0;
  if (!args.takeShort(handle) || handle == 0) return reportError(36);
  std::int32_t milliseconds = -1;  // widened to INFINITE
  if (!args.atEnd() && !args.takeShort(milliseconds)) {
    if (!args.is(kResNil)) return reportError(36);
    args.advance();
  }
  if (!args.atEnd()) return reportError(36);

  if (!isSpawnedHandle(handle)) {
    lastSystemError = ERROR_INVALID_HANDLE;
    ovedRetInt(-1);
    return kFuncResult;
  }
  if (WaitForSingleObject(asHandle(handle), static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) {
    // A time-out sets no error of its own: what is recorded is what the thread held before.
    recordSystemError();
    // The user's break ended the wait: the call fails, the process runs on.
    if (GetLastError() == ERROR_OPERATION_ABORTED && ovedUserBreak()) return reportError(47);
    ovedRetInt(-1);
    return kFuncResult;
  }
  DWORD code = 0;
  ovedRetInt(GetExitCodeProcess(asHandle(handle), &code) ? static_cast<std::int32_t>(code) : -1);
  return kFuncResult;
}

int sysTerm() {
  ArgCursor args(ovedGetArgs());
  std::int32_t handle = 0;
  if (!args.takeShort(handle) || handle == 0 || !args.atEnd()) return reportError(35);

  if (!isSpawnedHandle(handle)) {
    lastSystemError = ERROR_INVALID_HANDLE;
    ovedRetNil();
    return kFuncResult;
  }
  return answerSuccess(TerminateProcess(asHandle(handle), 1));
}

}  // namespace vext
