// Functions of this group whose work is not built yet: each says so when called and
// fails the call, so no script mistakes it for a result.
#include "frame/handlers.h"

namespace vext {

int fileAttr() { return notAvailable(u"VEXT-FILE-ATTR"); }
int fileChdir() { return notAvailable(u"VEXT-FILE-CHDIR"); }
int fileCopy() { return notAvailable(u"VEXT-FILE-COPY"); }
int fileWriteDialog() { return notAvailable(u"VEXT-FILE-WRITEDIALOG"); }
int fileReadDialog() { return notAvailable(u"VEXT-FILE-READDIALOG"); }
int fileCwd() { return notAvailable(u"VEXT-FILE-CWD"); }
int fileDir() { return notAvailable(u"VEXT-FILE-DIR"); }
int fileMkdir() { return notAvailable(u"VEXT-FILE-MKDIR"); }
int fileMove() { return notAvailable(u"VEXT-FILE-MOVE"); }
int fileRemove() { return notAvailable(u"VEXT-FILE-REMOVE"); }
int fileRmdir() { return notAvailable(u"VEXT-FILE-RMDIR"); }

}  // namespace vext
