// Looks the editor service up afresh at each use: the host may replace it between calls.
#include "host/editor_service.h"

#include "ov/rx.h"

namespace vext {

OvEditor* editorService() noexcept {
  OvRxServiceRegistry* registry = ovrxSysRegistry();
  if (!registry) return nullptr;
  OvRxObject* service = registry->lookUpService(u"OvEditor");
  if (!service) return nullptr;
  const OvRxClass* cls = service->isA();
  if (!cls || !cls->isDerivedFrom(OvEditor::desc())) return nullptr;
  return static_cast<OvEditor*>(service);
}

}  // namespace vext
