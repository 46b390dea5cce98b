// A fake host that records what the interpreter asks of it, and a fixture that evaluates
// UTF-8 texts and answers their printed values.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "interp.h"
#include "ovwin/text.h"

namespace lisptest {

using ovhost::lisp::Interp;
using ovhost::lisp::Value;

class FakeHost : public ovhost::lisp::InterpHost {
 public:
  void write(std::u16string_view text) override { output += text; }
  bool getSysvar(std::u16string_view name, Value& value) override {
    const auto it = sysvars.find(std::u16string(name));
    if (it == sysvars.end()) return false;
    value = it->second;
    return true;
  }
  std::u16string setSysvar(std::u16string_view name, const Value& value) override {
    if (name == u"READONLY") return u"setvar rejected: READONLY is read-only";
    sysvars[std::u16string(name)] = value;
    return {};
  }
  void beforeTopLevel(Interp& interp) override {
    events.push_back("before");
    if (draining) return;  // the queued texts' own forms do not drain the queue again
    draining = true;
    while (!queued.empty()) {
      const std::u16string text = queued.front();
      queued.erase(queued.begin());
      interp.evalText(text);
    }
    draining = false;
  }
  void lispWillStart(std::u16string_view text) override {
    events.push_back("start " + ovwin::toUtf8(text));
  }
  void lispEnded() override { events.push_back("ended"); }
  void lispCancelled() override { events.push_back("cancelled"); }

  std::u16string output;
  std::vector<std::string> events;
  std::vector<std::u16string> queued;
  bool draining = false;
  std::map<std::u16string, Value> sysvars;
};

class LispTest : public ::testing::Test {
 protected:
  // The prin1 form of the last value, or "error: <message>".
  std::string eval(const std::string& text) {
    const ovhost::lisp::EvalResult r = interp.evalQuiet(ovwin::fromUtf8(text));
    if (!r.ok) return "error: " + ovwin::toUtf8(r.error);
    return ovwin::toUtf8(interp.print(r.value, true));
  }
  // evalText: the top level with *error* and the notifications.
  ovhost::lisp::EvalResult top(const std::string& text) {
    return interp.evalText(ovwin::fromUtf8(text));
  }
  std::string output() const { return ovwin::toUtf8(host.output); }

  FakeHost host;
  Interp interp{host};
};

struct Case {
  const char* text;
  const char* want;
};

// Evaluates each case in a fresh interpreter and compares the printed result.
inline void expectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    FakeHost host;
    Interp interp(host);
    const ovhost::lisp::EvalResult r = interp.evalQuiet(ovwin::fromUtf8(c.text));
    const std::string got =
        r.ok ? ovwin::toUtf8(interp.print(r.value, true)) : "error: " + ovwin::toUtf8(r.error);
    EXPECT_EQ(got, c.want) << "for " << c.text;
  }
}

}  // namespace lisptest
