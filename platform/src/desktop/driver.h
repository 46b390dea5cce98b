// The desktop driver behind the desktop calls, and the state that every driver shares: the
// key table and the record of what was shown. Later kinds of interaction (message boxes,
// dialogs, typed input, the status bar) become further members of Driver, the scripted
// driver taking its answers from a queue kept beside the record.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "ovwin/desktop.h"

namespace ovwin::desktop::detail {

class Driver {
 public:
  virtual ~Driver() = default;
  virtual DriverKind kind() const noexcept = 0;
  virtual void beep(UINT type) = 0;
  virtual void foreground(HWND window) = 0;
};

struct KeyState {
  bool down = false;
  bool toggled = false;
};

struct DesktopState {
  std::mutex lock;  // guards everything below; the driver is called with it held
  std::unique_ptr<Driver> driver;
  std::array<KeyState, 256> keys{};
  std::vector<Shown> record;
};

// The process's desktop, with its driver chosen on first use; null only when there was no
// memory to make it.
DesktopState* desktopState() noexcept;

std::unique_ptr<Driver> makeScriptedDriver(std::vector<Shown>& record);
std::unique_ptr<Driver> makeTerminalDriver();

}  // namespace ovwin::desktop::detail
