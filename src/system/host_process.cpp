// VEXT-SYS-PROCID and VEXT-SYS-SLEEP: the host's process id, and a pause of the host's main
// thread.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/process.h"

namespace vext {

int sysProcId() {
  ovedRetInt(static_cast<std::int32_t>(GetCurrentProcessId()));
  return kFuncResult;
}

int sysSleep() {
  ArgCursor args(ovedGetArgs());
  std::int32_t milliseconds = 0;
  if (!args.takeShort(milliseconds)) return reportError(33);
  Sleep(milliseconds < 0 ? 0 : static_cast<DWORD>(milliseconds));
  // A sleep that the user's break cut short fails, as every function stopped by it does.
  if (milliseconds > 0 && ovedUserBreak()) return reportError(47);
  ovedRetNil();
  return kFuncResult;
}

}  // namespace vext
