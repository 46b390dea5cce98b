// Starting a program and waiting for it: (VEXT-SYS-SPAWN 1 "true") from LISP, a thousand times
// a sample, against posix_spawn and waitpid of the same program from C++, and, for the record,
// the platform layer's CreateProcessW with a wait alone against the same peer. The sides are
// timed in turn, sample after sample, in one run, once the program has run for a second as a
// session has (a younger process does not watch the folders its program searches look at);
// ratios are ours / peer, lower is better, with min and max over the samples.
//
//   bench_sys_spawn [starts-per-sample] [rounds]     (default 1000 and 11)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "module_host.h"
#include "ovwin/process.h"
#include "paired.h"

extern char** environ;

namespace {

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

double nativeSample(const std::string& program, int starts) {
  char name[] = "true";
  char* argv[] = {name, nullptr};
  const auto begin = bench::Clock::now();
  for (int i = 0; i < starts; ++i) {
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) std::exit(1);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
  }
  return bench::secondsSince(begin) / starts;
}

// The platform layer alone: CreateProcessW, WaitForSingleObject, GetExitCodeProcess.
double layerSample(const std::string& program, int starts) {
  const std::u16string app = ovwin::fromUtf8(program);
  const auto begin = bench::Clock::now();
  for (int i = 0; i < starts; ++i) {
    std::u16string line;
    STARTUPINFOW si{};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &si, &pi)) {
      std::exit(1);
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  return bench::secondsSince(begin) / starts;
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;
  bench::ModuleHost host;
  const std::string program = findTrue();
  std::printf("program %s, %d starts a sample\n", program.c_str(), starts);
  // Timed as a session that has run for a second, which watches the folders it searches.
  bench::runAsALongSession();
  const std::u16string loop = u"(setq bad 0) (repeat " + ovwin::fromUtf8(std::to_string(starts)) +
                              u" (if (/= 0 (VEXT-SYS-SPAWN 1 \"true\")) (setq bad (1+ bad)))) bad";
  bench::paired(
      "(VEXT-SYS-SPAWN 1 \"true\") from LISP", "posix_spawn + waitpid", rounds,
      [&] { return host.seconds(loop, u"0") / starts; },
      [&] { return nativeSample(program, starts); });
  bench::paired(
      "CreateProcessW + wait", "posix_spawn + waitpid", rounds,
      [&] { return layerSample(program, starts); }, [&] { return nativeSample(program, starts); });
  return 0;
}
