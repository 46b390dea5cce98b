// The one desktop of the process: choosing its driver, the key table and the record that
// the host and the tests fill and read.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/boundary.h"
#include "driver.h"

namespace ovwin::desktop {

namespace detail {

namespace {

DriverKind configuredKind() noexcept {
  const char* setting = std::getenv("OVWIN_DESKTOP");
  if (setting && std::strcmp(setting, "scripted") == 0) return DriverKind::Scripted;
  if (setting && std::strcmp(setting, "terminal") == 0) return DriverKind::Terminal;
  return ::isatty(STDIN_FILENO) ? DriverKind::Terminal : DriverKind::Scripted;
}

std::unique_ptr<Driver> makeDriver(DriverKind kind, DesktopState& s) {
  return kind == DriverKind::Scripted ? makeScriptedDriver(s.record) : makeTerminalDriver();
}

}  // namespace

DesktopState* desktopState() noexcept {
  static DesktopState* s = ovwin::detail::guardedQuietly<DesktopState*>(nullptr, [] {
    auto made = std::make_unique<DesktopState>();
    made->driver = makeDriver(configuredKind(), *made);
    return made.release();  // never destroyed: the desktop is used until exit
  });
  return s;
}

}  // namespace detail

using detail::desktopState;

DriverKind driverKind() noexcept {
  detail::DesktopState* s = desktopState();
  if (!s) return DriverKind::Scripted;
  std::lock_guard lock(s->lock);
  return s->driver->kind();
}

void useDriver(DriverKind kind) noexcept {
  const auto keepTheOldDriver = [] {};  // no memory for a new one
  ovwin::detail::guardedOr(keepTheOldDriver, [&] {
    detail::DesktopState* s = desktopState();
    if (!s) return;
    auto driver = detail::makeDriver(kind, *s);
    std::lock_guard lock(s->lock);
    s->record.clear();
    s->driver = std::move(driver);
  });
}

HWND mainWindow() noexcept {
  // A value of the kind Windows hands out; never null, never a pointer to anything.
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(0x00010010));
}

void setKeyDown(int virtualKey, bool down) noexcept {
  if (virtualKey < 0 || virtualKey > 255) return;
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  s->keys[static_cast<std::size_t>(virtualKey)].down = down;
}

void setKeyToggled(int virtualKey, bool on) noexcept {
  if (virtualKey < 0 || virtualKey > 255) return;
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  s->keys[static_cast<std::size_t>(virtualKey)].toggled = on;
}

void resetKeys() noexcept {
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  s->keys.fill(detail::KeyState{});
}

std::vector<Shown> shown() {
  detail::DesktopState* s = desktopState();
  if (!s) return {};
  std::lock_guard lock(s->lock);
  return s->record;
}

std::vector<UINT> beeps() {
  std::vector<UINT> values;
  for (const Shown& entry : shown()) {
    if (entry.kind == u"beep") values.push_back(static_cast<UINT>(entry.value));
  }
  return values;
}

void clearShown() noexcept {
  detail::DesktopState* s = desktopState();
  if (!s) return;
  std::lock_guard lock(s->lock);
  s->record.clear();
}

}  // namespace ovwin::desktop
