// The module's base of editor reactors: it knows whether it is attached to the host's
// editor service, attaches and detaches itself, and detaches itself when it goes.
#pragma once

#include "ov/editor.h"

namespace vext {

class VextEditorReactor : public OvEditorReactor {
 public:
  VextEditorReactor() noexcept = default;
  // Detaches the object when it is still attached.
  ~VextEditorReactor() override;
  VextEditorReactor(const VextEditorReactor&) = delete;
  VextEditorReactor& operator=(const VextEditorReactor&) = delete;

  // The notifications keep the host's defaults; these two come after the host's last slot.

  // Attaches the object to the editor service (true) or detaches it (false) when it is not
  // so already; answers whether it is attached afterwards.
  virtual bool setAttached(bool attach) noexcept;
  virtual bool isAttached() const noexcept;

 private:
  bool attached_ = false;
};

}  // namespace vext
