// The host command SVGOUT: asks for a file (the drawing's name with ".svg" by default) and
// which entities, all of them or the previous selection set, and writes the picture.
//   (command "SVGOUT" "plan.svg" "")        every entity
//   (command "SVGOUT" "walls.svg" "P")      the previous selection set
#include "host_state.h"
#include "input/typed_input.h"
#include "svg/svg_writer.h"

namespace ovhost {

namespace {

void say(HostState& h, std::u16string_view text) {
  h.print(u"\n" + std::u16string(text) + u"\n");
}

// The drawing's file, or its name, with ".svg" in place of its extension.
std::u16string defaultName(const Document& doc) {
  std::u16string name = doc.fileName();
  const std::size_t dot = name.find_last_of(u'.');
  const std::size_t slash = name.find_last_of(u"\\/");
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash))
    name.erase(dot);
  return name + u".svg";
}

}  // namespace

bool svgOutCommand(HostState& h, CommandInput& in) {
  Document* doc = h.active;
  if (!doc) {
    say(h, u"No drawing is open.");
    return false;
  }
  const std::u16string fallback = defaultName(*doc);
  std::u16string name;
  if (!in.next(u"SVG file <" + fallback + u">: ", name)) return false;
  if (name.empty()) name = fallback;
  std::u16string which;
  if (!in.next(u"Entities [All/Previous] <All>: ", which)) return false;
  const std::vector<OvDbObjectId>* only = nullptr;
  const auto keyword = input::matchKeyword({u"All", u"Previous"}, which);
  if (!which.empty() && !keyword) {
    say(h, u"Answer All or Previous.");
    return false;
  }
  if (keyword && *keyword == u"Previous") {
    only = doc->selections.find(doc->selections.previous());
    if (!only) {
      say(h, u"There is no previous selection set.");
      return false;
    }
  }
  std::u16string why;
  if (!writeDrawingSvg(*doc, name, only, why)) {
    say(h, why);
    return false;
  }
  return true;
}

}  // namespace ovhost
