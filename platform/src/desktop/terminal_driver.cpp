// The terminal driver: a beep rings the terminal's bell; the host's window is the terminal,
// already in front.
#include <unistd.h>

#include "driver.h"

namespace ovwin::desktop::detail {

namespace {

class TerminalDriver final : public Driver {
 public:
  DriverKind kind() const noexcept override { return DriverKind::Terminal; }
  void beep(UINT) override {
    // Every sound is the bell; where no output is a terminal there is nothing to ring.
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
      if (::isatty(fd)) {
        [[maybe_unused]] const ssize_t n = ::write(fd, "\a", 1);
        return;
      }
    }
  }
  void foreground(HWND) override {}
};

}  // namespace

std::unique_ptr<Driver> makeTerminalDriver() {
  return std::make_unique<TerminalDriver>();
}

}  // namespace ovwin::desktop::detail
