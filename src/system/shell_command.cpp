// VEXT-SYS-COMMAND: runs a command through the system's command interpreter and answers its
// status. Running the script's command is the function's purpose, so the text goes to the
// interpreter as it is.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/crt_system.h"

namespace vext {

int sysCommand() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* command = nullptr;
  if (!args.takeText(command)) return reportError(30);
  ovedRetInt(_wsystem(command));
  recordSystemError();
  return kFuncResult;
}

}  // namespace vext
