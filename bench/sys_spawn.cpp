// Starting a program and waiting for it: (VEXT-SYS-SPAWN 1 "true") from LISP, a thousand
// times, against posix_spawn and waitpid of the same program from C++ in the same run. Prints
// the time per start of each and their ratio, for several rounds; and, between the two, the
// platform layer's CreateProcessW and wait alone.
//
//   bench_sys_spawn [starts-per-round] [rounds]
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ovhost/host.h"
#include "ovwin/process.h"
#include "ovwin/text.h"

extern "C" std::int32_t ovrxEntryPoint(std::int32_t message, void* appId);
extern "C" std::uint32_t ovrxGetApiVersion(std::uint32_t value);
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The program that the module's search finds for "true": the first on PATH.
std::string findTrue() {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= rest.size()) {
    const std::size_t colon = rest.find(':', start);
    const std::string folder = rest.substr(start, colon - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/true";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return "/bin/true";
}

double nativeRound(const std::string& program, int starts) {
  char name[] = "true";
  char* argv[] = {name, nullptr};
  const auto begin = Clock::now();
  for (int i = 0; i < starts; ++i) {
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - begin).count() / starts;
}

// The platform layer alone: CreateProcessW, WaitForSingleObject, GetExitCodeProcess.
double layerRound(const std::string& program, int starts) {
  const std::u16string app = ovwin::fromUtf8(program);
  const auto begin = Clock::now();
  for (int i = 0; i < starts; ++i) {
    std::u16string line;
    STARTUPINFOW si{};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &si, &pi)) {
      return -1;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - begin).count() / starts;
}

double lispRound(ovhost::Host& host, int starts) {
  const std::u16string text = u"(setq bad 0) (repeat " + ovwin::fromUtf8(std::to_string(starts)) +
                              u" (if (/= 0 (VEXT-SYS-SPAWN 1 \"true\")) (setq bad (1+ bad)))) bad";
  const auto begin = Clock::now();
  const ovhost::EvalOutcome r = host.eval(text);
  const double perStart =
      std::chrono::duration<double, std::micro>(Clock::now() - begin).count() / starts;
  if (!r.ok || r.value != u"0") {
    std::fprintf(stderr, "the LISP round failed: %s %s\n", ovwin::toUtf8(r.value).c_str(),
                 ovwin::toUtf8(r.error).c_str());
    return -1;
  }
  return perStart;
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  ovhost::Host host(ovhost::HostOptions{false});
  host.openDocument(u"bench.pln");
  std::u16string why;
  if (!host.loadLinkedModule(u"vext", ovrxEntryPoint, ovrxGetApiVersion, &why)) {
    std::fprintf(stderr, "cannot load the module: %s\n", ovwin::toUtf8(why).c_str());
    return 1;
  }
  const std::string program = findTrue();
  std::printf("program %s, %d starts per round\n", program.c_str(), starts);
  std::printf("%-6s %14s %14s %14s %8s\n", "round", "LISP us/start", "layer us/start",
              "C++ us/start", "ratio");
  std::vector<double> ratios;
  for (int round = 1; round <= rounds; ++round) {
    const double lisp = lispRound(host, starts);
    const double layer = layerRound(program, starts);
    const double native = nativeRound(program, starts);
    if (lisp < 0 || layer < 0 || native < 0) return 1;
    ratios.push_back(lisp / native);
    std::printf("%-6d %14.1f %14.1f %14.1f %8.3f\n", round, lisp, layer, native, lisp / native);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("median ratio %.3f (goal: at most 1.5)\n", ratios[ratios.size() / 2]);
  return 0;
}
