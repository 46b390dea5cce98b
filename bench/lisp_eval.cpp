// How fast the LISP interpreter runs the loops that scripts run: a trivial external
// function called from (repeat n (f 1)), a plain (repeat n (setq i (1+ i))), and a call of
// a function defined in LISP. Items per second are calls (or loop turns) per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "interp.h"

namespace {

using ovhost::lisp::Interp;
using ovhost::lisp::Value;

class NullHost : public ovhost::lisp::InterpHost {
 public:
  void write(std::u16string_view) override {}
  bool getSysvar(std::u16string_view, Value&) override { return false; }
  std::u16string setSysvar(std::u16string_view, const Value&) override { return u"no"; }
};

// Answers its first argument, as a module function that does nothing would.
class Trivial : public ovhost::lisp::ExternalFunction {
 public:
  Value call(Interp&, std::span<const Value> args) override {
    return args.empty() ? Value() : args[0];
  }
  const std::u16string& name() const override { return name_; }

 private:
  std::u16string name_ = u"F";
};

constexpr int kTurns = 1000000;

void runLoop(benchmark::State& state, const char16_t* setup, const char16_t* loop) {
  NullHost host;
  Interp interp(host);
  interp.setGlobal(u"f", Value::object(new ovhost::lisp::ExternalObj(std::make_shared<Trivial>())));
  interp.evalQuiet(setup);
  const Value form = interp.readOne(loop);
  for (auto _ : state) {
    const auto r = interp.evalQuiet(interp.print(form, true));
    if (!r.ok) state.SkipWithError("the loop failed");
  }
  state.SetItemsProcessed(state.iterations() * kTurns);
}

void ExternalCall(benchmark::State& state) {
  runLoop(state, u"", u"(repeat 1000000 (f 1))");
}
BENCHMARK(ExternalCall)->Unit(benchmark::kMillisecond);

void SetqIncrement(benchmark::State& state) {
  runLoop(state, u"(setq i 0)", u"(repeat 1000000 (setq i (1+ i)))");
}
BENCHMARK(SetqIncrement)->Unit(benchmark::kMillisecond);

void LispFunctionCall(benchmark::State& state) {
  runLoop(state, u"(defun g (x / y) (setq y x))", u"(repeat 1000000 (g 1))");
}
BENCHMARK(LispFunctionCall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
