// The Windows calls of the desktop, through the process's driver.
#include <new>

#include "core/boundary.h"
#include "driver.h"
#include "ovwin/error.h"

using ovwin::desktop::detail::desktopState;

BOOL MessageBeep(UINT type) noexcept {
  return ovwin::detail::guarded(FALSE, [&]() -> BOOL {
    auto driver = ovwin::desktop::detail::currentDriver();
    // There is no driver when the desktop state could not be made. Throwing hands this to the
    // guard, like any other shortage of memory, with FALSE as its fallback.
    if (!driver) throw std::bad_alloc();
    driver->beep(type);
    return TRUE;
  });
}

SHORT GetKeyState(int virtualKey) noexcept {
  // The check keeps the index within the key table; codes outside it read as up and not toggled.
  if (virtualKey < 0 || virtualKey > 255) return 0;
  auto* s = desktopState();
  if (!s) return 0;
  std::lock_guard lock(s->lock);
  const auto& key = s->keys[static_cast<std::size_t>(virtualKey)];
  // The top bit makes the SHORT negative while the key is down, and the lowest bit is the toggle:
  // both together give 0x8001.
  return static_cast<SHORT>((key.down ? 0x8000 : 0) | (key.toggled ? 1 : 0));
}

HWND GetActiveWindow() noexcept {
  return ovwin::desktop::mainWindow();
}

HWND GetForegroundWindow() noexcept {
  return ovwin::desktop::mainWindow();
}

BOOL SetForegroundWindow(HWND window) noexcept {
  // The one main window is the only handle accepted, dialogs included among those refused.
  if (!window || window != ovwin::desktop::mainWindow()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return ovwin::detail::guarded(FALSE, [&]() -> BOOL {
    auto driver = ovwin::desktop::detail::currentDriver();
    if (!driver) throw std::bad_alloc();
    driver->foreground(window);
    return TRUE;
  });
}
