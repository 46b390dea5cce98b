// The input source in use. The desktop's source answers every request as a user who
// cancels until the desktop driver gives the host its input (see docs/desktop.md); what is
// shown goes nowhere meanwhile.
#include "input/input_source.h"

namespace ovhost::input {

namespace {

class DesktopSource final : public Source {
 public:
  Event next(const Request&) override { return {Event::Kind::Cancel}; }
  void show(const Display&) override {}
};

Source* chosen = nullptr;

}  // namespace

Source& source() {
  static DesktopSource desktop;
  return chosen ? *chosen : desktop;
}

Source* setSource(Source* s) noexcept {
  Source* previous = chosen;
  chosen = s;
  return previous;
}

}  // namespace ovhost::input
