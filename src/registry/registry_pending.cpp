// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int iniGet() { return notAvailable(u"VEXT-INI-GET"); }
int iniSet() { return notAvailable(u"VEXT-INI-SET"); }
int regDel() { return notAvailable(u"VEXT-REG-DEL"); }
int regGet() { return notAvailable(u"VEXT-REG-GET"); }
int regMachineProdKey() { return notAvailable(u"VEXT-REG-MACHINE-PRODKEY"); }
int regUserProdKey() { return notAvailable(u"VEXT-REG-USER-PRODKEY"); }
int regPut() { return notAvailable(u"VEXT-REG-PUT"); }

}  // namespace vext
