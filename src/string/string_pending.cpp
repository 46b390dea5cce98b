// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int strCollate() { return notAvailable(u"VEXT-STR-COLLATE"); }
int strEqual() { return notAvailable(u"VEXT-STR-EQUAL"); }
int strFind() { return notAvailable(u"VEXT-STR-FIND"); }
int strFormat() { return notAvailable(u"VEXT-STR-FORMAT"); }
int strReplace() { return notAvailable(u"VEXT-STR-REPLACE"); }
int strWcMatch() { return notAvailable(u"VEXT-STR-WCMATCH"); }

}  // namespace vext
