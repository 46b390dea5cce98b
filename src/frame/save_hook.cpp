// Backup-file relocation is not built yet; the reactor says so at each save instead of
// leaving the backup where a configured user would not expect it.
#include "frame/save_hook.h"

#include "ov/ovut.h"

namespace vext {

SaveHook saveHook;

void SaveHook::saveComplete(OvDbDatabase*, const WCHAR*) {
  ovutPrintf(u"\nvextutil: backup-file relocation is not available yet\n");
}

}  // namespace vext
