// The drawing commands' inputs. A pending argument that does not fit the prompt is said to
// be refused and the next one is taken, as the user would be asked again.
#include "commands/command_prompt.h"

#include "host_state.h"
#include "input/typed_input.h"

namespace ovhost {

namespace {

using input::Answer;

void say(HostState& h, std::u16string_view text) {
  h.print(u"\n" + std::u16string(text) + u"\n");
}

// A number written nX ("2x", "0.5X").
std::optional<double> factorOf(std::u16string_view text) {
  if (text.size() < 2 || (text.back() != u'x' && text.back() != u'X')) return std::nullopt;
  double v = 0;
  if (!input::parseNumber(text.substr(0, text.size() - 1), v)) return std::nullopt;
  return v;
}

std::u16string refusalFor(const CommandPrompt& p) {
  if (p.point) return u"Invalid point.";
  if (p.distance) return u"Requires a distance or a point.";
  return u"Invalid option keyword.";
}

// A point given (picked or typed) as the prompt takes it.
std::optional<Answer> fromPoint(const CommandPrompt& p, const OvGePoint3d& point) {
  if (p.point) return Answer{Answer::Kind::Point, point};
  if (p.distance && p.from) return Answer{Answer::Kind::Number, {}, p.from->distanceTo(point)};
  return std::nullopt;
}

// A text as the prompt reads it; nothing, with the reason, when it does not fit.
std::optional<Answer> fromText(HostState& h, const CommandPrompt& p, std::u16string_view text,
                               std::u16string& refusal) {
  if (const auto k = input::matchKeyword(p.keywords, text))
    return Answer{Answer::Kind::Keyword, {}, 0, *k};
  OvGePoint3d point;
  if (input::parsePoint(text, input::lastPoint(h), input::elevation(h), point)) {
    if (auto a = fromPoint(p, point)) return a;
  }
  double v = 0;
  if (p.distance && input::parseNumber(text, v)) {
    if (v > 0) return Answer{Answer::Kind::Number, {}, v};
    refusal = u"The value must be positive.";
    return std::nullopt;
  }
  if (const auto f = p.factor ? factorOf(text) : std::nullopt) {
    if (*f > 0) return Answer{Answer::Kind::Number, {}, *f};
    refusal = u"The factor must be positive.";
    return std::nullopt;
  }
  refusal = refusalFor(p);
  return std::nullopt;
}

Answer finished(HostState& h, CommandInput& in, Answer a) {
  if (a.kind == Answer::Kind::Point) input::setLastPoint(h, a.point);
  if (a.kind == Answer::Kind::Cancel) in.cancel();
  return a;
}

}  // namespace

Answer askCommand(HostState& h, CommandInput& in, const CommandPrompt& p) {
  // The arguments of `command` first.
  while (in.pending() && !in.pending()->empty()) {
    std::u16string text = std::move(in.pending()->front());
    in.pending()->pop_front();
    if (text == kPause) break;
    if (in.isTransparentCall(text)) {
      in.runTransparent(text, false);
      if (in.cancelled()) return Answer{Answer::Kind::Cancel};
      continue;
    }
    if (text.empty()) {
      if (p.enter) return finished(h, in, Answer{Answer::Kind::None});
      say(h, u"A value is needed.");
      continue;
    }
    std::u16string refusal;
    if (auto a = fromText(h, p, text, refusal)) return finished(h, in, std::move(*a));
    say(h, refusal);
  }
  // Then the user.
  input::InitGet initget;
  initget.flags = p.enter ? 0 : input::kNoNull;
  initget.keywords = p.keywords;
  Answer a = input::ask(h, initget, p.prompt, [&](const input::Event& e) -> input::Decision {
    switch (e.kind) {
      case input::Event::Kind::Pick:
        if (auto a = fromPoint(p, e.point)) return {std::move(*a), {}};
        return {std::nullopt, refusalFor(p)};
      case input::Event::Kind::Text: {
        if (in.isTransparentCall(e.text)) {
          in.runTransparent(e.text, true);
          if (in.cancelled()) return {Answer{Answer::Kind::Cancel}, {}};
          return {};  // asked again
        }
        std::u16string refusal;
        if (auto a = fromText(h, p, e.text, refusal)) return {std::move(*a), {}};
        return {std::nullopt, refusal};
      }
      default:
        return {};  // a cursor move: the prompt waits on
    }
  });
  if (in.cancelled()) a.kind = Answer::Kind::Cancel;
  return finished(h, in, std::move(a));
}

}  // namespace ovhost
