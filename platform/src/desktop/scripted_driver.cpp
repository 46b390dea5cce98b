// The scripted driver: nothing is shown to anyone; every sound and window change is recorded
// so that a test can check what a user would have heard and seen.
#include "driver.h"

namespace ovwin::desktop::detail {

namespace {

class ScriptedDriver final : public Driver {
 public:
  explicit ScriptedDriver(std::vector<Shown>& record) noexcept : record_(record) {}
  DriverKind kind() const noexcept override { return DriverKind::Scripted; }
  void beep(UINT type) override { record_.push_back({u"beep", {}, type}); }
  void foreground(HWND window) override {
    record_.push_back({u"foreground", {}, reinterpret_cast<std::intptr_t>(window)});
  }

 private:
  std::vector<Shown>& record_;
};

}  // namespace

std::unique_ptr<Driver> makeScriptedDriver(std::vector<Shown>& record) {
  return std::make_unique<ScriptedDriver>(record);
}

}  // namespace ovwin::desktop::detail
