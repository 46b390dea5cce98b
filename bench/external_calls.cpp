// The cost of calling a module's LISP function: calls per second of a trivial function of a
// module linked into this program, from a LISP loop, next to the same loop calling a
// built-in function and an empty loop.
#include <chrono>
#include <cstdio>
#include <string>

#include "ov/oved.h"
#include "ov/rx.h"
#include "ovhost/host.h"
#include "ovwin/text.h"

namespace {

int nop() {
  ovedRetT();
  return kFuncResult;
}

std::uint32_t kept = 0;

std::uint32_t version(std::uint32_t value) {
  return ovrxHandshakeAnswer(kept, value);
}

std::int32_t entry(std::int32_t message, void*) {
  if (message == kEntryLoadDocument && ovedDefun(u"BENCH-NOP", 0) == kStatusNormal)
    ovedRegFunc(nop, 0);
  return kEntryOk;
}

double secondsFor(ovhost::Host& host, const std::u16string& text) {
  const auto start = std::chrono::steady_clock::now();
  const ovhost::EvalOutcome r = host.eval(text);
  const auto end = std::chrono::steady_clock::now();
  if (!r.ok) std::fprintf(stderr, "error: %s\n", ovwin::toUtf8(r.error).c_str());
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::stoi(argv[1]) : 2000000;
  ovhost::Host host(ovhost::HostOptions{false});
  host.openDocument(u"Bench.pln");
  if (!host.loadLinkedModule(u"bench", entry, version)) return 1;
  const std::u16string count = ovwin::fromUtf8(std::to_string(n));
  secondsFor(host, u"(repeat 1000 (BENCH-NOP 1))");  // warm up
  const double empty = secondsFor(host, u"(repeat " + count + u" nil)");
  const double builtin = secondsFor(host, u"(repeat " + count + u" (abs 1))");
  const double external = secondsFor(host, u"(repeat " + count + u" (BENCH-NOP 1))");
  std::printf("calls: %d\n", n);
  std::printf("empty loop          %8.1f ns per iteration\n", empty / n * 1e9);
  std::printf("built-in (abs 1)    %8.1f ns per call  %10.0f calls/s\n", builtin / n * 1e9,
              n / builtin);
  std::printf("module (BENCH-NOP 1)%8.1f ns per call  %10.0f calls/s\n", external / n * 1e9,
              n / external);
  return 0;
}
