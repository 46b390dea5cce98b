// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int sysBeep() { return notAvailable(u"VEXT-SYS-BEEP"); }
int sysCommand() { return notAvailable(u"VEXT-SYS-COMMAND"); }
int sysForeground() { return notAvailable(u"VEXT-SYS-FOREGROUND"); }
int sysKeyState() { return notAvailable(u"VEXT-SYS-KEYSTATE"); }
int sysProcId() { return notAvailable(u"VEXT-SYS-PROCID"); }
int sysSleep() { return notAvailable(u"VEXT-SYS-SLEEP"); }
int sysSpawn() { return notAvailable(u"VEXT-SYS-SPAWN"); }
int sysTerm() { return notAvailable(u"VEXT-SYS-TERM"); }
int sysWait() { return notAvailable(u"VEXT-SYS-WAIT"); }

}  // namespace vext
