// The save reactor: attached to the editor from module load to unload, it is told after
// every save of a drawing.
#pragma once

#include "ov/editor.h"

namespace vext {

class SaveHook : public OvEditorReactor {
 public:
  ~SaveHook() override = default;
  void saveComplete(OvDbDatabase* database, const WCHAR* actualName) override;
};

extern SaveHook saveHook;

}  // namespace vext
