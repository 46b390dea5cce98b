// Attaching and detaching the module's editor reactors; the editor service is looked up
// afresh each time.
#include "frame/editor_reactor.h"

#include "host/editor_service.h"

namespace vext {

VextEditorReactor::~VextEditorReactor() {
  if (attached_) setAttached(false);
}

bool VextEditorReactor::setAttached(bool attach) noexcept {
  if (attach && !attached_) {
    if (OvEditor* editor = editorService()) {
      editor->attachReactor(this);
      attached_ = true;
    }
  } else if (!attach && attached_) {
    // Without an editor service (the host has gone) there is nothing to detach from.
    if (OvEditor* editor = editorService()) editor->detachReactor(this);
    attached_ = false;
  }
  return attached_;
}

bool VextEditorReactor::isAttached() const noexcept {
  return attached_;
}

}  // namespace vext
