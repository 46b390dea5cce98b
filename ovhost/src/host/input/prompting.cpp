// The shared input loop of the prompts and the drag.
#include "input/prompting.h"

#include "host_state.h"
#include "input/typed_input.h"

namespace ovhost::input {

namespace {

// The keyword or text that ended a request is what ovedGetInput gives afterwards.
Answer finished(HostState& host, Answer a) {
  InputState& s = host.input;
  // A pick, number, Enter or cancel clears the text too, so a keyword that ended an earlier
  // request is not left to be taken for this one's.
  s.hasText = a.kind == Answer::Kind::Keyword || a.kind == Answer::Kind::Text;
  s.lastText = s.hasText ? a.text : std::u16string();
  return a;
}

// Keywords are tried before decide, so a text that could be both a keyword and a value ends the
// request as the keyword. Of initget's bits only kNoNull and kArbitrary are tested here; a decide
// that must honour kNoZero or kNoNegative has to apply them itself.
Answer askOnce(HostState& host, const InitGet& initget, const std::u16string& prompt,
               const Decide& decide) {
  Request request;
  request.prompt = prompt;
  request.keywords = initget.keywords;
  for (;;) {
    const Event e = source().next(request);
    std::u16string refusal;
    switch (e.kind) {
      case Event::Kind::Cancel:
        return {Answer::Kind::Cancel};
      case Event::Kind::Enter:
        if (!(initget.flags & kNoNull)) return {Answer::Kind::None};
        refusal = u"A value is needed.";
        break;
      case Event::Kind::Keyword: {
        const auto k = matchKeyword(initget.keywords, e.text);
        // The answer carries the list's spelling, not the typed one: "x" against "eXit" gives
        // "eXit".
        if (k) return {Answer::Kind::Keyword, {}, 0, *k};
        refusal = u"Invalid option keyword.";
        break;
      }
      case Event::Kind::Text:
        if (const auto k = matchKeyword(initget.keywords, e.text)) {
          return {Answer::Kind::Keyword, {}, 0, *k};
        }
        [[fallthrough]];
      case Event::Kind::Pick:
      case Event::Kind::Cursor: {
        Decision d = decide(e);
        if (d.answer) return std::move(*d.answer);
        // Tested after decide, so a text that decide can read stays a value; one it refuses is
        // answered untrimmed, and the refusal is dropped unprinted.
        if (e.kind == Event::Kind::Text && (initget.flags & kArbitrary)) {
          return {Answer::Kind::Text, {}, 0, e.text};
        }
        refusal = std::move(d.refusal);
        break;
      }
    }
    if (!refusal.empty()) host.print(u"\n" + refusal + u"\n");
  }
}

}  // namespace

Answer ask(HostState& host, const InitGet& initget, const std::u16string& prompt,
           const Decide& decide) {
  return finished(host, askOnce(host, initget, prompt, decide));
}

InputState& state(HostState& host) {
  return host.input;
}

OvGePoint3d lastPoint(HostState& host) {
  SysvarValue v;
  if (!readSysvar(host, host.active, u"LASTPOINT", v)) return {};
  return {v.point[0], v.point[1], v.point[2]};
}

void setLastPoint(HostState& host, const OvGePoint3d& p) {
  SysvarValue v;
  v.kind = SysvarValue::Kind::Point;
  v.point[0] = p.x;
  v.point[1] = p.y;
  v.point[2] = p.z;
  writeSysvar(host, host.active, u"LASTPOINT", v);
}

double elevation(HostState& host) {
  SysvarValue v;
  // An elevation that cannot be read counts as 0, so a pick without z then lies at z 0.
  if (!readSysvar(host, host.active, u"ELEVATION", v)) return 0;
  return v.real;
}

}  // namespace ovhost::input
