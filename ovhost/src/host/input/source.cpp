// The input source in use, the desktop's unless a caller put another in its place. The
// desktop's asks the desktop driver (the scripted driver's answer queue, or the terminal)
// and shows it what a prompt or a drag shows; a point given without z lies at the drawing's
// elevation.
#include "input/input_source.h"

#include "host_state.h"
#include "input/prompting.h"
#include "ovwin/desktop.h"

namespace ovhost::input {

namespace {

class DesktopSource final : public Source {
 public:
  Event next(const Request& request) override {
    const ovwin::desktop::InputEvent in =
        ovwin::desktop::readInput({request.prompt, request.cursor, request.keywords});
    using K = ovwin::desktop::InputEvent::Kind;
    Event e;
    switch (in.kind) {
      case K::Cursor:
      case K::Pick: {
        e.kind = in.kind == K::Pick ? Event::Kind::Pick : Event::Kind::Cursor;
        HostState* h = hostState();
        e.point = {in.point[0], in.point[1], in.hasZ || !h ? in.point[2] : elevation(*h)};
        break;
      }
      case K::Text:
        e.kind = Event::Kind::Text;
        e.text = in.text;
        break;
      case K::Keyword:
        e.kind = Event::Kind::Keyword;
        e.text = in.text;
        break;
      case K::Enter:
        e.kind = Event::Kind::Enter;
        break;
      case K::Cancel:
        e.kind = Event::Kind::Cancel;
        break;
    }
    return e;
  }

  void show(const Display& d) override {
    ovwin::desktop::Shown entry{d.kind, d.text, d.value, {}};
    for (const auto& [name, value] : d.details)
      entry.details.push_back({name, value});
    ovwin::desktop::showGraphics(entry);
  }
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
