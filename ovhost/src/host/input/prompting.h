// One input request, asked until the user gives an answer the caller can take: the pending
// initget applies to it, a typed keyword ends it as that keyword, Enter as no value, a
// cancel as a cancel; an event the caller cannot take is refused with a reason on the
// command line, and the next event is taken (a terminal asks again).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "input/input_source.h"
#include "input/input_state.h"

namespace ovhost {
struct HostState;
}

namespace ovhost::input {

struct Answer {
  enum class Kind : std::uint8_t { Point, Number, Keyword, Text, None, Cancel };
  Kind kind = Kind::Cancel;
  OvGePoint3d point;
  double number = 0;
  std::u16string text;
};

// What the caller makes of a pick, a cursor move or a typed text that is no keyword: an
// answer, nothing for an event it passes over (a cursor move), or a refusal's reason.
struct Decision {
  std::optional<Answer> answer;
  std::u16string refusal;  // empty with no answer: passed over silently
};
using Decide = std::function<Decision(const Event&)>;

Answer ask(HostState& host, const InitGet& initget, const std::u16string& prompt,
           const Decide& decide);

// The host's input state (held by HostState).
InputState& state(HostState& host);

// The reference of "@" and the last point given: LASTPOINT, in the current UCS.
OvGePoint3d lastPoint(HostState& host);
void setLastPoint(HostState& host, const OvGePoint3d& p);
// ELEVATION of the active drawing, the z of a point typed with two coordinates.
double elevation(HostState& host);

}  // namespace ovhost::input
