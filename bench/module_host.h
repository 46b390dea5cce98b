// A host with the module linked into the benchmark program and one document open, for the
// figures that time LISP calls in process: the time of one evaluation, which the benchmark
// makes a loop of the calls a script would make.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ovhost/host.h"
#include "ovwin/text.h"
#include "paired.h"

extern "C" std::int32_t ovrxEntryPoint(std::int32_t message, void* appId);
extern "C" std::uint32_t ovrxGetApiVersion(std::uint32_t value);

namespace bench {

class ModuleHost {
 public:
  ModuleHost() : host_(ovhost::HostOptions{false}) {
    host_.openDocument(u"Bench.pln");
    std::u16string why;
    if (!host_.loadLinkedModule(u"vext", ovrxEntryPoint, ovrxGetApiVersion, &why)) {
      std::fprintf(stderr, "cannot load the module: %s\n", ovwin::toUtf8(why).c_str());
      std::exit(1);
    }
  }

  // The printed value of the expression; exits the benchmark on a LISP error.
  std::u16string run(const std::u16string& expression) {
    const ovhost::EvalOutcome r = host_.eval(expression);
    if (!r.ok) {
      std::fprintf(stderr, "LISP error: %s\n", ovwin::toUtf8(r.error).c_str());
      std::exit(1);
    }
    return r.value;
  }

  // Seconds that one evaluation of the expression takes; its value must be expected.
  double seconds(const std::u16string& expression, const std::u16string& expected) {
    const auto begin = Clock::now();
    const std::u16string value = run(expression);
    const double elapsed = secondsSince(begin);
    if (value != expected) {
      std::fprintf(stderr, "unexpected value %s of %s\n", ovwin::toUtf8(value).c_str(),
                   ovwin::toUtf8(expression).c_str());
      std::exit(1);
    }
    return elapsed;
  }

 private:
  ovhost::Host host_;
};

}  // namespace bench
