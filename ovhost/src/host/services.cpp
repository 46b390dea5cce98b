// The host's services as a module finds them: the service registry with the editor, the
// document manager and the application services.
#include <algorithm>
#include <new>

#include "host_state.h"
#include "ovwin/desktop.h"

namespace ovhost {

namespace {

// The host's product settings live under this key path, below both roots.
constexpr const WCHAR* kProductRootKey = u"Software\\OvSolvo\\OvHost\\R1";

}  // namespace

void EditorService::attachReactor(OvEditorReactor* reactor) {
  if (host_.reactorsOutOfMemory) throw std::bad_alloc();
  if (!reactor || isAttached(reactor)) return;
  reactors_.push_back({reactor, host_.currentModule});
}

void EditorService::detachReactor(OvEditorReactor* reactor) {
  std::erase_if(reactors_, [&](const Entry& e) { return e.reactor == reactor; });
}

bool EditorService::isAttached(const OvEditorReactor* reactor) const {
  return std::any_of(reactors_.begin(), reactors_.end(),
                     [&](const Entry& e) { return e.reactor == reactor; });
}

void EditorService::detachAllOf(const LoadedModule* module) {
  std::erase_if(reactors_, [&](const Entry& e) { return e.owner == module; });
}

std::vector<const LoadedModule*> EditorService::owners() const {
  std::vector<const LoadedModule*> out;
  for (const Entry& e : reactors_)
    out.push_back(e.owner);
  return out;
}

std::size_t EditorService::countOf(const LoadedModule* module) const {
  return static_cast<std::size_t>(std::count_if(reactors_.begin(), reactors_.end(),
                                                [&](const Entry& e) { return e.owner == module; }));
}

OvDocument* DocManager::activeDocument() const {
  return host_.active;
}

int DocManager::documentCount() const {
  return static_cast<int>(host_.documents.size());
}

OvRxObject* ServiceRegistry::lookUpService(const WCHAR* serviceName) const {
  if (serviceName && std::u16string_view(serviceName) == u"OvEditor") return &host_.editor;
  return nullptr;
}

const WCHAR* AppServices::machineProductRootKey() const {
  return kProductRootKey;
}

const WCHAR* AppServices::userProductRootKey() const {
  return kProductRootKey;
}

OvDbDatabase* AppServices::currentDatabase() const {
  return host_.active ? host_.active->database() : nullptr;
}

}  // namespace ovhost

OV_HOST_API OvRxServiceRegistry* ovrxSysRegistry() noexcept {
  ovhost::HostState* h = ovhost::hostState();
  return h ? &h->registry : nullptr;
}

OV_HOST_API OvDocManager* ovDocManagerPtr() noexcept {
  ovhost::HostState* h = ovhost::hostState();
  return h ? &h->docManager : nullptr;
}

OV_HOST_API OvDbHostApplicationServices* ovdbHostApplicationServices() noexcept {
  ovhost::HostState* h = ovhost::hostState();
  return h ? &h->appServices : nullptr;
}

OvDbHostApplicationServices::~OvDbHostApplicationServices() = default;
OvDbDatabase::~OvDbDatabase() = default;

// The application identifier a module is given is its record in the host.
OV_HOST_API bool ovrxUnlockApplication(void* appId) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h) return false;
  for (auto& m : h->modules) {
    if (m.get() == appId) return m->unlocked = true;
  }
  return false;
}

OV_HOST_API bool ovrxRegisterAppMDIAware(void* appId) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h) return false;
  for (auto& m : h->modules) {
    if (m.get() == appId) return m->documentAware = true;
  }
  return false;
}

// The host's main window is the desktop's: dialogs and message boxes it owns appear on it.
OV_HOST_API HWND lpsw_orvnMainWnd() noexcept {
  return ovwin::desktop::mainWindow();
}
