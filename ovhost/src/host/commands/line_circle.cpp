// LINE and CIRCLE: drawing commands that ask for points and add a LINE entity per segment
// or one CIRCLE to the active drawing. Points come in the current UCS and are kept in world
// coordinates; a circle lies parallel to the world's XY plane at its centre's height.
//   (command "LINE" '(0 0) '(4 0) '(4 3) "C")   a closed triangle
//   (command "CIRCLE" '(1 1) 2.5)                centre and radius
//   (command "LINE" pause pause "")              both points from the user
#include <memory>

#include "commands/command_prompt.h"
#include "commands/drawing_commands.h"
#include "drawing/entities.h"
#include "drawing/object_access.h"
#include "geometry/ucs.h"
#include "host_state.h"

namespace ovhost {

namespace {

using input::Answer;

void say(HostState& h, std::u16string_view text) {
  h.print(u"\n" + std::u16string(text) + u"\n");
}

Document* drawingOrSay(HostState& h) {
  if (!h.active) say(h, u"No drawing is open.");
  return h.active;
}

OvDbEntity* add(Document& doc, std::unique_ptr<OvDbEntity> e) {
  db::Drawing& d = doc.drawing();
  d.ensureLayer(e->layer());
  OvDbEntity* added = d.appendEntity(std::move(e));
  d.touch();
  return added;
}

OvDbEntity* addLine(HostState& h, Document& doc, const OvGePoint3d& from, const OvGePoint3d& to) {
  const UcsFrame ucs = currentUcs(h, &doc);
  auto line = std::make_unique<db::Line>();
  line->start = ucs.toWorld(from);
  line->end = ucs.toWorld(to);
  return add(doc, std::move(line));
}

}  // namespace

bool lineCommand(HostState& h, CommandInput& in) {
  Document* doc = drawingOrSay(h);
  if (!doc) return false;
  const Answer first = askCommand(h, in, {u"First point: "});
  if (first.kind == Answer::Kind::Cancel) return false;
  if (first.kind != Answer::Kind::Point) return true;  // Enter: nothing to draw
  // The points so far and the segment each one ended, for Undo.
  std::vector<OvGePoint3d> points{first.point};
  std::vector<OvDbEntity*> segments;
  for (;;) {
    const bool closable = segments.size() >= 2;
    CommandPrompt next{closable ? u"Next point or [Close/Undo]: " : u"Next point or [Undo]: "};
    next.keywords = closable ? std::vector<std::u16string>{u"Close", u"Undo"}
                             : std::vector<std::u16string>{u"Undo"};
    const Answer a = askCommand(h, in, next);
    switch (a.kind) {
      case Answer::Kind::Cancel:
        return false;  // the segments drawn so far stay
      case Answer::Kind::Point:
        segments.push_back(addLine(h, *doc, points.back(), a.point));
        points.push_back(a.point);
        break;
      case Answer::Kind::Keyword:
        if (a.text == u"Close") {
          addLine(h, *doc, points.back(), points.front());
          return true;
        }
        if (segments.empty()) {
          say(h, u"All segments have been undone.");
          break;
        }
        OvDbObjectAccess::setErased(*segments.back(), true);
        doc->drawing().touch();
        segments.pop_back();
        points.pop_back();
        input::setLastPoint(h, points.back());
        break;
      default:
        return true;  // Enter ends the command
    }
  }
}

bool circleCommand(HostState& h, CommandInput& in) {
  Document* doc = drawingOrSay(h);
  if (!doc) return false;
  const Answer centre = askCommand(
      h, in, {u"Center point for circle: ", {}, true, false, std::nullopt, false, false});
  if (centre.kind != Answer::Kind::Point) return false;
  CommandPrompt radius{u"Radius of circle or [Diameter]: "};
  radius.keywords = {u"Diameter"};
  radius.point = false;
  radius.distance = true;
  radius.from = centre.point;
  radius.enter = false;
  Answer r = askCommand(h, in, radius);
  if (r.kind == Answer::Kind::Keyword) {
    CommandPrompt diameter{u"Diameter of circle: "};
    diameter.point = false;
    diameter.distance = true;
    diameter.from = centre.point;
    diameter.enter = false;
    r = askCommand(h, in, diameter);
    r.number /= 2;
  }
  if (r.kind != Answer::Kind::Number) return false;
  auto circle = std::make_unique<db::Circle>();
  circle->center = currentUcs(h, doc).toWorld(centre.point);
  circle->radius = r.number;
  add(*doc, std::move(circle));
  return true;
}

}  // namespace ovhost
