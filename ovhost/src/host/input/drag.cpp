// The host's drag and its companions in the module interface: ovedDragGen shows a selection
// set following the cursor (the module's callback gives the matrix for each position),
// ovedInitGet, ovedGetInput, ovedGrDraw and ovedRedraw. Every frame, temporary vector and
// redraw is shown to the desktop, and the last drag's frames are kept so that they can be
// drawn as pictures (ovhost:drag-svg).
#include <charconv>

#include "drawing/entity_geometry.h"
#include "geometry/ucs.h"
#include "geometry/vector_ops.h"
#include "host_state.h"
#include "input/prompting.h"
#include "input/typed_input.h"
#include "ov/oved.h"
#include "ovwin/text.h"

namespace ovhost::input {

namespace {

std::u16string num(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ovwin::fromUtf8(std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
}

// Commas without spaces, so that a space can part two points in one detail, as the extents do:
// "1,2.5,0 4,5,0".
std::u16string pointText(const OvGePoint3d& p) {
  return num(p.x) + u"," + num(p.y) + u"," + num(p.z);
}

std::u16string matrixText(const OvGeMatrix3d& m) {
  std::u16string out;
  for (int r = 0; r < 4; ++r) {
    // The first entry has no separator, the first of a later row gets "; " and the others a space:
    // the identity starts "1 0 0 0; 0 1 0 0".
    for (int c = 0; c < 4; ++c)
      out += (r || c ? (c ? u" " : u"; ") : u"") + num(m.entry[r][c]);
  }
  return out;
}

// Marks the drag as running for its length, on every way out.
class DraggingScope {
 public:
  // ovedDragGen tests this flag, which stops a callback from starting a second drag inside the
  // first. The destructor clears it on each return of runDrag and when an exception passes
  // through.
  explicit DraggingScope(InputState& s) : s_(s) { s_.dragging = true; }
  ~DraggingScope() { s_.dragging = false; }
  DraggingScope(const DraggingScope&) = delete;
  DraggingScope& operator=(const DraggingScope&) = delete;

 private:
  InputState& s_;
};

// Ties one drag's callback to the host's input state. runDrag calls frame for each cursor position
// and once more for the point that ends the drag.
class Drag {
 public:
  Drag(HostState& h, OvDragCallback callback) : h_(h), s_(state(h)), callback_(callback) {}

  // Calls the callback for the cursor at p (it may move p), records and shows the frame.
  void frame(OvGePoint3d& p) {
    // The callback works on a plain array, so the point is copied out and back. It is taken back
    // even when the status hides the frame.
    double point[3] = {p.x, p.y, p.z};
    OvGeMatrix3d m;
    const int status = callback_(point, m);
    p = {point[0], point[1], point[2]};
    DragFrame f;
    f.shown = status == kStatusNormal;
    if (f.shown) f.matrix = m;
    f.cursor = p;
    // A copy, taken after the callback has run: it holds what the callback has just drawn with
    // ovedGrDraw, and a later ovedRedraw leaves the recorded frame as it was.
    f.vectors = s_.vectors;
    // Frames count from 1: the record does not hold this one yet, so the first has size 0 + 1.
    Display d{u"drag-frame",
              f.shown ? matrixText(f.matrix) : u"",
              static_cast<std::int64_t>(s_.drag.frames.size()) + 1,
              {}};
    d.details.emplace_back(u"cursor", pointText(p));
    d.details.emplace_back(u"shown", f.shown ? u"yes" : u"no");
    // Each entity's extents as shown, and the whole set's.
    ge::Range x, y, z;
    for (const OvDbObjectId id : s_.drag.entities) {
      const auto* e = dynamic_cast<const OvDbEntity*>(h_.active->drawing().find(id));
      OvDbExtents box;
      // A member that is erased, is no entity or has no extents under this matrix is left out, and
      // the frame goes on with the others.
      if (!e || e->isErased() || db::transformedExtents(*e, f.matrix, box) != kOvOk) continue;
      d.details.emplace_back(u"extents", db::handleText(db::handleOf(*e)) + u" " +
                                             pointText(box.minPoint()) + u" " +
                                             pointText(box.maxPoint()));
      x.add(box.minPoint().x), x.add(box.maxPoint().x);
      y.add(box.minPoint().y), y.add(box.maxPoint().y);
      z.add(box.minPoint().z), z.add(box.maxPoint().z);
    }
    // The three ranges are fed together, so testing x is enough: when no member gave extents,
    // nothing is reported for the set.
    if (x.lo <= x.hi) {
      d.details.emplace_back(u"set-extents",
                             pointText({x.lo, y.lo, z.lo}) + u" " + pointText({x.hi, y.hi, z.hi}));
    }
    s_.drag.frames.push_back(std::move(f));
    source().show(d);
  }

 private:
  HostState& h_;
  InputState& s_;
  OvDragCallback callback_;
};

void setText(InputState& s, std::u16string text) {
  s.lastText = std::move(text);
  s.hasText = true;
}

}  // namespace

// The drag's loop; its status.
int runDrag(HostState& h, const std::vector<OvDbObjectId>& members, const WCHAR* prompt, int cursor,
            OvDragCallback callback, double result[3]) {
  InputState& s = state(h);
  // Taking the pending initget leaves a default one behind, so its flags and keywords govern this
  // drag alone.
  const InitGet ig = std::exchange(s.pending, {});
  s.hasText = false;
  // The previous drag's frames go here. The members are read only before the first event, so the
  // callback's later changes to the selection set do not alter this drag.
  s.drag = DragRecord{members, {}};
  DraggingScope running(s);
  const std::u16string promptText(ovwin::wideView(prompt));
  source().show({u"drag",
                 promptText,
                 cursor,
                 {{u"entities", ovwin::fromUtf8(std::to_string(members.size()))}}});
  Drag drag(h, callback);
  Request request{promptText, true, ig.keywords};
  // Each pass handles one event. A cursor move draws a frame and continues; a refusal breaks out
  // of the switch, is printed below, and the input is asked for again; the other cases return.
  for (;;) {
    Event e = source().next(request);
    std::u16string refusal;
    switch (e.kind) {
      case Event::Kind::Cancel:
        return kStatusCancel;
      case Event::Kind::Enter:
        if (!(ig.flags & kNoNull)) return kStatusNone;
        refusal = u"A value is needed.";
        break;
      case Event::Kind::Cursor:
        drag.frame(e.point);
        continue;
      case Event::Kind::Keyword: {
        // A keyword chosen during a drag ends it as that keyword; one that is not in the
        // list of an initget that gave keywords is refused.
        const auto k = matchKeyword(ig.keywords, e.text);
        // With no keywords given, the event's own text is accepted. With a list, the text must
        // match, and the answer is the keyword that matchKeyword gives back.
        if (k || ig.keywords.empty()) {
          setText(s, k ? *k : e.text);
          return kStatusKeyword;
        }
        refusal = u"Invalid option keyword.";
        break;
      }
      case Event::Kind::Text: {
        // The order decides what typed text means: a keyword first, then a point, and only then
        // arbitrary text, if the flag allows it.
        if (const auto k = matchKeyword(ig.keywords, e.text)) {
          setText(s, *k);
          return kStatusKeyword;
        }
        OvGePoint3d p;
        if (parsePoint(e.text, lastPoint(h), elevation(h), p)) {
          // A typed point becomes a pick and falls through, so it gets the same last frame and
          // result as one chosen with the cursor. The other branches leave the switch before the
          // fall-through.
          e = Event{Event::Kind::Pick, p, {}};
        } else if (ig.flags & kArbitrary) {
          setText(s, e.text);
          return kStatusText;
        } else {
          refusal = u"Invalid point.";
          break;
        }
        [[fallthrough]];
      }
      case Event::Kind::Pick: {
        // The callback may move the point here, so the result and the last point are read after
        // this call. A status that hides this frame still ends the drag normally.
        drag.frame(e.point);
        result[0] = e.point.x;
        result[1] = e.point.y;
        result[2] = e.point.z;
        setLastPoint(h, e.point);
        return kStatusNormal;
      }
    }
    if (!refusal.empty()) h.print(u"\n" + refusal + u"\n");
  }
}

}  // namespace ovhost::input

using ovhost::HostState;

OV_HOST_API int ovedDragGen(const OvName& selectionSet, const WCHAR* prompt, int cursor,
                            OvDragCallback callback, double result[3]) noexcept {
  HostState* h = ovhost::hostState();
  if (!h || !h->active || !callback || !result) return kStatusError;
  try {
    const auto* members = ovhost::selectionSetMembers(*h, selectionSet);
    if (!members || ovhost::input::state(*h).dragging) return kStatusError;
    // The result array is written only when the drag ends with kStatusNormal; after a keyword,
    // Enter or cancel it keeps the caller's values.
    return ovhost::input::runDrag(*h, *members, prompt, cursor, callback, result);
  } catch (...) {
    return kStatusError;
  }
}

OV_HOST_API int ovedInitGet(int flags, const WCHAR* keywords) noexcept {
  HostState* h = ovhost::hostState();
  if (!h) return kStatusError;
  try {
    ovhost::input::InitGet ig;
    ig.flags = flags;
    if (keywords) ig.keywords = ovhost::input::splitKeywords(ovwin::wideView(keywords));
    // Replaces flags and keywords together, so null keywords also drop an earlier list. If
    // splitting throws, the earlier initget stays pending.
    ovhost::input::state(*h).pending = std::move(ig);
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}

OV_HOST_API int ovedGetInput(WCHAR* text, std::size_t size) noexcept {
  HostState* h = ovhost::hostState();
  if (!h || !text || size == 0) return kStatusError;
  const ovhost::input::InputState& s = ovhost::input::state(*h);
  if (!s.hasText) {
    text[0] = 0;
    return kStatusError;
  }
  // What fits, always terminated; a text cut short is no answer.
  const std::size_t n = std::min(s.lastText.size(), size - 1);
  std::copy_n(s.lastText.data(), n, text);
  text[n] = 0;
  // The size counts the terminator: "Rotate" needs 7, and with 4 the caller gets "Rot" and an
  // error. The text stays stored, so a second call with a larger buffer can succeed.
  return n == s.lastText.size() ? kStatusNormal : kStatusError;
}

OV_HOST_API int ovedGrDraw(const double from[3], const double to[3], int color,
                           int highlight) noexcept {
  HostState* h = ovhost::hostState();
  if (!h || !from || !to) return kStatusError;
  try {
    const ovhost::UcsFrame ucs = ovhost::currentUcs(*h, h->active);
    // The stored vector is in world coordinates, while the desktop is shown the points as the
    // caller gave them.
    ovhost::input::DragFrame::Vector v{ucs.toWorld({from[0], from[1], from[2]}),
                                       ucs.toWorld({to[0], to[1], to[2]}), color, highlight != 0};
    ovhost::input::state(*h).vectors.push_back(v);
    ovhost::input::source().show({u"vector",
                                  ovhost::input::pointText({from[0], from[1], from[2]}) + u" " +
                                      ovhost::input::pointText({to[0], to[1], to[2]}),
                                  color,
                                  {{u"highlight", highlight ? u"1" : u"0"}}});
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}

OV_HOST_API int ovedRedraw(const OvName* entity, int mode) noexcept {
  HostState* h = ovhost::hostState();
  if (!h) return kStatusError;
  try {
    // Drops every temporary vector, whatever the entity or mode; frames already recorded keep
    // their copies.
    ovhost::input::state(*h).vectors.clear();
    std::u16string text;
    if (entity) text = ovwin::fromUtf8(std::to_string(entity->words[0]));
    ovhost::input::source().show({u"redraw", text, mode, {}});
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}
