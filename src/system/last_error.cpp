// VEXT-SYS-LASTERR: the last platform error that a function recorded.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "ov/oved.h"

namespace vext {

int sysLastErr() {
  if (ovedGetArgs()) return reportError(32);
  ovedRetInt(static_cast<std::int32_t>(lastSystemError));
  return kFuncResult;
}

}  // namespace vext
