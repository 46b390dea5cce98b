// The host's window-message filters: modules register functions that see each key the user
// presses while the host waits for input, as a WM_KEYDOWN message, before the host acts on
// it. A filter that answers non-zero takes the key. F1 that no filter takes opens the host's
// help on the command that runs.
#include <algorithm>
#include <new>

#include "host_state.h"
#include "ovwin/desktop.h"

namespace ovhost {

namespace {

bool registered(const HostState& h, OvWinMsgFilter filter) {
  return std::any_of(h.messageFilters.begin(), h.messageFilters.end(),
                     [&](const HostState::MessageFilter& f) { return f.filter == filter; });
}

LoadedModule* moduleOf(HostState& h, const LoadedModule* owner) {
  for (const auto& m : h.modules) {
    if (m.get() == owner) return m.get();
  }
  return nullptr;
}

// Runs one filter with its module current, so that the module cannot be unloaded while its
// code is on the stack and the calls it makes act on its behalf.
int runFilter(HostState& h, const HostState::MessageFilter& f, MSG& message) {
  LoadedModule* module = moduleOf(h, f.owner);
  LoadedModule* previous = h.currentModule;
  if (module) {
    h.currentModule = module;
    ++module->activeCalls;
  }
  const int answer = f.filter(&message);
  if (module) {
    --module->activeCalls;
    h.currentModule = previous;
  }
  return answer;
}

}  // namespace

bool keyPressed(HostState& h, int virtualKey) {
  MSG message{};
  message.hwnd = ovwin::desktop::mainWindow();
  message.message = WM_KEYDOWN;
  message.wParam = static_cast<WPARAM>(virtualKey);
  message.lParam = 1;  // pressed once, not held
  // A filter may remove itself or another one meanwhile: each runs only while registered.
  const std::vector<HostState::MessageFilter> filters = h.messageFilters;
  for (const HostState::MessageFilter& f : filters) {
    if (!registered(h, f.filter)) continue;
    if (runFilter(h, f, message) != 0) return true;
  }
  if (virtualKey != VK_F1) return false;
  openHelp(h, u"", h.commands.empty() ? std::u16string() : h.commands.back(), 0);
  return true;
}

std::size_t removeFiltersOf(HostState& h, const LoadedModule* module) {
  return static_cast<std::size_t>(std::erase_if(
      h.messageFilters, [&](const HostState::MessageFilter& f) { return f.owner == module; }));
}

}  // namespace ovhost

OV_HOST_API bool ovedRegisterFilterWinMsg(OvWinMsgFilter filter) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h || !filter || ovhost::registered(*h, filter)) return false;
  try {
    h->messageFilters.push_back({filter, h->currentModule});
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

OV_HOST_API bool ovedRemoveFilterWinMsg(OvWinMsgFilter filter) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h || !filter) return false;
  return std::erase_if(h->messageFilters, [&](const ovhost::HostState::MessageFilter& f) {
           return f.filter == filter;
         }) > 0;
}
