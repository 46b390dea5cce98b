// VEXT-SYS-BEEP, VEXT-SYS-FOREGROUND and VEXT-SYS-KEYSTATE: a system sound, the host's window
// to the front, and the state of a key.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/desktop.h"

namespace vext {

int sysBeep() {
  ArgCursor args(ovedGetArgs());
  std::int32_t sound = 0;
  if (!args.takeShort(sound)) return reportError(29);
  MessageBeep(static_cast<UINT>(sound));
  // Recorded whether or not the beep failed: a script reads what the platform held.
  recordSystemError();
  ovedRetNil();
  return kFuncResult;
}

int sysForeground() {
  SetForegroundWindow(GetActiveWindow());
  recordSystemError();
  ovedRetNil();
  return kFuncResult;
}

int sysKeyState() {
  ArgCursor args(ovedGetArgs());
  std::int32_t key = 0;
  if (!args.takeShort(key) || !args.atEnd()) return reportError(31);
  ovedRetInt(GetKeyState(key));
  return kFuncResult;
}

}  // namespace vext
