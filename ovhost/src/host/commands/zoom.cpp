// ZOOM: the document's view, a centre point and a height in world units (VIEWCTR,
// VIEWSIZE). It may run inside another command that waits for input ('ZOOM), which asks
// again once it has ended.
//   (command "ZOOM" "E")             the whole drawing
//   (command "ZOOM" "2X")            twice as close
//   (command "ZOOM" "C" '(5 5) 20)   centre and height
#include <algorithm>

#include "commands/command_prompt.h"
#include "commands/drawing_commands.h"
#include "geometry/ucs.h"
#include "host_state.h"
#include "units.h"

namespace ovhost {

namespace {

using input::Answer;

// The screen's height over its width: a view shows this much of its height across.
constexpr double kScreenRatio = 1024.0 / 1280.0;

void say(HostState& h, std::u16string_view text) {
  h.print(u"\n" + std::u16string(text) + u"\n");
}

// The view of everything drawn; false for a drawing with nothing in it.
bool zoomExtents(HostState& h, Document& doc) {
  bool any = false;
  OvGePoint3d lo, hi;
  for (const OvDbEntity* e : doc.drawing().entities()) {
    OvDbExtents x;
    if (e->isErased() || e->getGeomExtents(x) != kOvOk) continue;
    const OvGePoint3d a = x.minPoint();
    const OvGePoint3d b = x.maxPoint();
    if (!any) {
      lo = a;
      hi = b;
      any = true;
    }
    lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
    hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
  }
  if (!any) {
    say(h, u"The drawing has nothing to show.");
    return false;
  }
  doc.viewCenter = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
  const double height = std::max(hi.y - lo.y, (hi.x - lo.x) * kScreenRatio);
  if (height > 0) doc.viewHeight = height;
  return true;
}

}  // namespace

bool zoomCommand(HostState& h, CommandInput& in) {
  Document* doc = h.active;
  if (!doc) {
    say(h, u"No drawing is open.");
    return false;
  }
  CommandPrompt how{u"Zoom factor (nX) or [Extents/Center] <Extents>: "};
  how.keywords = {u"Extents", u"Center"};
  how.point = false;
  how.factor = true;
  const Answer a = askCommand(h, in, how);
  if (a.kind == Answer::Kind::Cancel) return false;
  if (a.kind == Answer::Kind::Number) {
    doc->viewHeight /= a.number;
    return true;
  }
  if (a.kind != Answer::Kind::Keyword || a.text == u"Extents") {
    zoomExtents(h, *doc);
    return true;
  }
  const Answer centre =
      askCommand(h, in, {u"Center point: ", {}, true, false, std::nullopt, false, false});
  if (centre.kind != Answer::Kind::Point) return false;
  std::u16string current;
  distanceToText(doc->viewHeight, 2, 4, current);
  CommandPrompt height{u"Enter height <" + current + u">: "};
  height.point = false;
  height.distance = true;
  const Answer size = askCommand(h, in, height);
  if (size.kind == Answer::Kind::Cancel) return false;
  doc->viewCenter = currentUcs(h, doc).toWorld(centre.point);
  if (size.kind == Answer::Kind::Number) doc->viewHeight = size.number;
  return true;
}

}  // namespace ovhost
