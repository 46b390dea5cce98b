// The save reactor: attached to the editor from module load to unload, it is told after
// every save of a drawing and moves the drawing's backup file into the backup folder that
// the user named ("VextMovebak" in the profile keys or the environment).
#pragma once

#include <string>

#include "ov/editor.h"

namespace vext {

class SaveHook : public OvEditorReactor {
 public:
  ~SaveHook() override = default;
  void saveComplete(OvDbDatabase* database, const WCHAR* actualName) override;
};

extern SaveHook saveHook;

// The backup folder setting, looked up afresh: the current profile's key, the fixed
// profile's key, then the environment; empty when there is none (no relocation).
std::u16string findBackupFolder();

// The current profile's name as the registry's <root>\Profiles holds it; empty when unread.
std::u16string currentProfileName();

}  // namespace vext
