// The LISP input functions on the host's input: initget, getpoint, getdist, getangle,
// getreal and getkword. Points are in the current UCS; a cancel raises "Function
// cancelled", Enter answers nil, a keyword or (with initget bit 128) any other text answers
// the text.
#include <cmath>

#include "builtin_groups.h"
#include "drawing/entity_lists.h"
#include "host_state.h"
#include "input/prompting.h"
#include "input/typed_input.h"
#include "ov/ovut.h"
#include "units.h"

namespace ovhost {

namespace {

using input::Answer;
using input::Decision;
using input::Event;
using lisp::Interp;
using lisp::Type;
using lisp::Value;

// Gives the host only to an interpreter that a Document owns. The code after the check relies on
// raise not returning, since h may be null there.
HostState& hostOf(Interp& interp) {
  HostState* h = hostState();
  if (!h || !dynamic_cast<Document*>(&interp.host())) interp.raise(u"no drawing is open");
  return *h;
}

// Accepts lists of two or three numbers: (1 2) and (1 2 3) pass, while (1), (1 2 3 4) and (1 "a")
// do not.
bool isPointValue(const Value& v) {
  int n = 0;
  for (Value p = v; p.isCons(); p = p.cdr()) {
    if (!p.car().isNumber()) return false;
    ++n;
  }
  return v.isCons() && (n == 2 || n == 3);
}

// The optional base point and prompt, in either order.
struct Args {
  std::optional<OvGePoint3d> base;
  std::u16string prompt;
};

Args promptArgs(Interp& interp, std::span<const Value> args, bool basePoint) {
  if (args.size() > (basePoint ? 2u : 1u)) interp.raise(u"too many arguments");
  Args out;
  for (const Value& a : args) {
    // The type tells prompt from base point, so either may come first. A second string after a
    // prompt that is not empty falls through to badArgument, and nil counts as left out.
    if (a.type() == Type::Str && out.prompt.empty()) {
      out.prompt = lisp::stringOf(a).str();
    } else if (basePoint && !out.base && isPointValue(a)) {
      double c[3] = {0, 0, 0};
      int k = 0;
      for (Value p = a; p.isCons(); p = p.cdr())
        c[k++] = p.car().asNumber();
      // A 2D point takes the current elevation: with elevation 5, (3 4) becomes 3,4,5. The three
      // slots suffice because isPointValue has limited the length.
      if (k == 2) c[2] = input::elevation(hostOf(interp));
      out.base = OvGePoint3d(c[0], c[1], c[2]);
    } else if (!a.isNil()) {
      interp.badArgument(basePoint ? u"point or string" : u"stringp", a);
    }
  }
  return out;
}

// A point from a pick or a typed point; nothing otherwise.
std::optional<OvGePoint3d> pointOf(HostState& h, const Event& e, const OvGePoint3d& reference) {
  if (e.kind == Event::Kind::Pick) return e.point;
  OvGePoint3d p;
  if (e.kind == Event::Kind::Text && input::parsePoint(e.text, reference, input::elevation(h), p))
    return p;
  return std::nullopt;
}

// The sign rules of initget for a number; the refusal, or empty.
std::u16string numberRefusal(int flags, double v) {
  // The two flags are independent: under kNoNegative alone 0 passes and -2 is refused, and kNoZero
  // alone does the reverse.
  if ((flags & input::kNoZero) && v == 0) return u"Value must not be zero.";
  if ((flags & input::kNoNegative) && v < 0) return u"Value must be positive.";
  return {};
}

int drawingSetting(HostState& h, const char16_t* name) {
  SysvarValue v;
  // A variable that cannot be read counts as 0.
  return readSysvar(h, h.active, name, v) ? v.integer : 0;
}

// The value a finished answer gives LISP; a cancel raises.
Value answerValue(Interp& interp, const Answer& a) {
  switch (a.kind) {
    case Answer::Kind::Point:
      return db::pointValue(a.point);
    case Answer::Kind::Number:
      return Value::real(a.number);
    case Answer::Kind::Keyword:
    case Answer::Kind::Text:
      return lisp::makeString(a.text);
    case Answer::Kind::None:
      return Value();
    // Leaves the switch for the raise below, so a cancel ends the calling LISP function instead of
    // giving it a value.
    case Answer::Kind::Cancel:
      break;
  }
  interp.raise(u"Function cancelled");
}

input::InitGet takeInitGet(HostState& h) {
  // The slot is the one ovedInitGet fills too, so either interface can prepare the next question.
  // The getters check their arguments first: a call refused for those leaves the initget pending.
  return std::exchange(input::state(h).pending, {});
}

Value initget(Interp& interp, std::span<const Value> args, void*) {
  HostState& h = hostOf(interp);
  if (args.size() > 2) interp.raise(u"too many arguments");
  input::InitGet ig;
  // Arguments are told apart by type, and of two of the same type the later wins: (initget 1 8)
  // leaves flags 8. Without arguments, the call resets what was pending.
  for (const Value& a : args) {
    if (a.type() == Type::Int) {
      ig.flags = a.asInt();
    } else if (a.type() == Type::Str) {
      ig.keywords = input::splitKeywords(lisp::stringOf(a).str());
    } else if (!a.isNil()) {
      interp.badArgument(u"fixnump", a);
    }
  }
  input::state(h).pending = std::move(ig);
  return Value();
}

Value getpoint(Interp& interp, std::span<const Value> args, void*) {
  HostState& h = hostOf(interp);
  const Args a = promptArgs(interp, args, true);
  const input::InitGet ig = takeInitGet(h);
  const OvGePoint3d reference = a.base ? *a.base : input::lastPoint(h);
  // An empty decision keeps waiting, an answer ends the question, and a text refuses the input.
  const Answer answer = input::ask(h, ig, a.prompt, [&](const Event& e) -> Decision {
    if (e.kind == Event::Kind::Cursor) return {};
    if (const auto p = pointOf(h, e, reference)) return {Answer{Answer::Kind::Point, *p}, {}};
    return {std::nullopt, u"Invalid point."};
  });
  // Only a point moves the last point; a keyword or Enter leaves it.
  if (answer.kind == Answer::Kind::Point) input::setLastPoint(h, answer.point);
  return answerValue(interp, answer);
}

// getdist and getangle: a typed value, or a point that with the base point (asked for
// when the call gave none) makes the measure.
template <class Measure, class Read>
Value measured(Interp& interp, std::span<const Value> args, Measure measure, Read read) {
  HostState& h = hostOf(interp);
  const Args a = promptArgs(interp, args, true);
  const input::InitGet ig = takeInitGet(h);
  const OvGePoint3d reference = a.base ? *a.base : input::lastPoint(h);
  Answer answer = input::ask(h, ig, a.prompt, [&](const Event& e) -> Decision {
    if (e.kind == Event::Kind::Cursor) return {};
    double v;
    // The text is tried as a measure before it is tried as a point. A number that the initget
    // flags forbid is refused at once and not tried as a point.
    if (e.kind == Event::Kind::Text && read(e.text, v)) {
      std::u16string why = numberRefusal(ig.flags, v);
      if (!why.empty()) return {std::nullopt, why};
      return {Answer{Answer::Kind::Number, {}, v}, {}};
    }
    if (const auto p = pointOf(h, e, reference)) return {Answer{Answer::Kind::Point, *p}, {}};
    return {std::nullopt, u"Requires a value or two points."};
  });
  // A typed number, a keyword or Enter is already the whole answer, and the last point stays where
  // it was.
  if (answer.kind != Answer::Kind::Point) return answerValue(interp, answer);
  // With a base point, the answer is the far end. Without one, it is the near end, and the second
  // question below supplies the other.
  OvGePoint3d from = a.base ? *a.base : answer.point;
  OvGePoint3d to = answer.point;
  if (!a.base) {
    // Set before the second question, so the first point remains the last point even if that
    // question is cancelled.
    input::setLastPoint(h, from);
    // The second point; keywords belong to the first question only.
    input::InitGet second{ig.flags & ~input::kArbitrary, {}};
    const Answer next = input::ask(h, second, u"Second point: ", [&](const Event& e) -> Decision {
      if (e.kind == Event::Kind::Cursor) return {};
      if (const auto p = pointOf(h, e, from)) return {Answer{Answer::Kind::Point, *p}, {}};
      return {std::nullopt, u"Invalid point."};
    });
    if (next.kind != Answer::Kind::Point) return answerValue(interp, next);
    to = next.point;
  }
  input::setLastPoint(h, to);
  return Value::real(measure(ig.flags, from, to));
}

Value getdist(Interp& interp, std::span<const Value> args, void*) {
  HostState& h = hostOf(interp);
  // Read before the question is asked: LUNITS tells how typed text is read, and has no part in a
  // distance between points.
  const int units = drawingSetting(h, u"LUNITS");
  return measured(
      interp, args,
      [](int flags, const OvGePoint3d& p, const OvGePoint3d& q) {
        // From 0,0,0 to 3,4,12 the distance is 13, or 5 with kFlat, which ignores the height
        // difference.
        const double dz = flags & input::kFlat ? 0 : q.z - p.z;
        return std::hypot(q.x - p.x, q.y - p.y, dz);
      },
      [&](const std::u16string& text, double& v) { return textToDistance(text, units, v); });
}

Value getangle(Interp& interp, std::span<const Value> args, void*) {
  HostState& h = hostOf(interp);
  const int units = drawingSetting(h, u"AUNITS");
  return measured(
      interp, args,
      [](int, const OvGePoint3d& p, const OvGePoint3d& q) {
        const double from[3] = {p.x, p.y, p.z}, to[3] = {q.x, q.y, q.z};
        // The angle runs from the base or first point towards the other, so swapping the two would
        // change the answer.
        return ovutAngle(from, to);
      },
      [&](const std::u16string& text, double& v) { return textToAngle(text, units, v); });
}

Value getreal(Interp& interp, std::span<const Value> args, void*) {
  HostState& h = hostOf(interp);
  // No base point is allowed here, so a point as argument is refused as a bad one.
  const Args a = promptArgs(interp, args, false);
  const input::InitGet ig = takeInitGet(h);
  const Answer answer = input::ask(h, ig, a.prompt, [&](const Event& e) -> Decision {
    if (e.kind == Event::Kind::Cursor) return {};
    double v;
    if (e.kind == Event::Kind::Text && input::parseNumber(e.text, v)) {
      std::u16string why = numberRefusal(ig.flags, v);
      if (!why.empty()) return {std::nullopt, why};
      return {Answer{Answer::Kind::Number, {}, v}, {}};
    }
    // Picks end up here as well: a point is no answer to a question for a number.
    return {std::nullopt, u"Requires numeric value."};
  });
  return answerValue(interp, answer);
}

Value getkword(Interp& interp, std::span<const Value> args, void*) {
  HostState& h = hostOf(interp);
  const Args a = promptArgs(interp, args, false);
  const input::InitGet ig = takeInitGet(h);
  // This function accepts nothing itself: keywords, Enter, cancel and arbitrary text must be
  // settled by input::ask before it is called, and what reaches it is refused.
  const Answer answer = input::ask(h, ig, a.prompt, [&](const Event& e) -> Decision {
    if (e.kind == Event::Kind::Cursor) return {};
    return {std::nullopt, u"Invalid option keyword."};
  });
  return answerValue(interp, answer);
}

}  // namespace

// Needed once for each interpreter. The functions keep no state of their own: the pending initget
// and the last point are reached through the host.
void registerInputBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"initget", initget);
  interp.defineSubr(u"getpoint", getpoint);
  interp.defineSubr(u"getdist", getdist);
  interp.defineSubr(u"getangle", getangle);
  interp.defineSubr(u"getreal", getreal);
  interp.defineSubr(u"getkword", getkword);
}

}  // namespace ovhost
