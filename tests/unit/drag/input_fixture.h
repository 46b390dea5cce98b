// The host with the module loaded and a scripted input source of the test's own in place of
// the desktop's: a queue of events (cursor moves, picks, typed texts, keywords, Enter,
// cancels) taken in order, and a list of everything that was shown.
#pragma once

#include <deque>

#include "geometry/geometry_fixture.h"
#include "input/input_source.h"

namespace inputtest {

using ovhost::input::Display;
using ovhost::input::Event;
using Kind = ovhost::input::Event::Kind;

class QueueSource final : public ovhost::input::Source {
 public:
  Event next(const ovhost::input::Request& request) override {
    prompts.push_back(request.prompt);
    if (events.empty()) return {Kind::Cancel};
    Event e = events.front();
    events.pop_front();
    return e;
  }
  void show(const Display& d) override { shown.push_back(d); }

  std::deque<Event> events;
  std::vector<std::u16string> prompts;
  std::vector<Display> shown;
};

class InputTest : public geotest::GeometryTest {
 protected:
  void SetUp() override {
    geotest::GeometryTest::SetUp();
    previous_ = ovhost::input::setSource(&source_);
  }
  void TearDown() override {
    ovhost::input::setSource(previous_);
    geotest::GeometryTest::TearDown();
  }

  void cursor(double x, double y, double z = 0) {
    source_.events.push_back({Kind::Cursor, {x, y, z}, {}});
  }
  void pick(double x, double y, double z = 0) {
    source_.events.push_back({Kind::Pick, {x, y, z}, {}});
  }
  void type(std::u16string text) { source_.events.push_back({Kind::Text, {}, std::move(text)}); }
  void keyword(std::u16string text) {
    source_.events.push_back({Kind::Keyword, {}, std::move(text)});
  }
  void enter() { source_.events.push_back({Kind::Enter, {}, {}}); }
  void cancel() { source_.events.push_back({Kind::Cancel, {}, {}}); }

  // What was shown of one kind, oldest first.
  std::vector<Display> shownOf(std::u16string_view kind) const {
    std::vector<Display> out;
    for (const Display& d : source_.shown) {
      if (d.kind == kind) out.push_back(d);
    }
    return out;
  }
  static std::u16string detail(const Display& d, std::u16string_view name) {
    for (const auto& [n, v] : d.details) {
      if (n == name) return v;
    }
    return u"<none>";
  }

  QueueSource source_;

 private:
  ovhost::input::Source* previous_ = nullptr;
};

}  // namespace inputtest
