// The interpreter's own speed, as a script sees it: ovhost running a loop of 10 000 000
// (setq i (+ i 1)) against Lua 5.4 running the same loop on a global variable and Python
// (Debian's /usr/bin/python3) running it on a local variable of a function. Each side is a
// whole process, start-up included, timed from here by its wall time; the three run in turn,
// round after round, and each ratio (ovhost / peer, lower is better) is given with its min,
// median and max over the rounds.
//
//   bench_lisp_loop [rounds]      (default 15; ovhost is looked for beside this program)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "paired.h"

namespace {

constexpr const char* kLisp =
    "(setq i 0)\n"
    "(repeat 10000000 (setq i (+ i 1)))\n"
    "(princ i)\n";
constexpr const char* kLua =
    "i = 0\n"
    "for _ = 1, 10000000 do i = i + 1 end\n"
    "print(i)\n";
constexpr const char* kPython =
    "def run():\n"
    "    i = 0\n"
    "    for _ in range(10000000):\n"
    "        i = i + 1\n"
    "    return i\n"
    "print(run())\n";

std::string folderOfThisProgram() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string p(path, static_cast<std::size_t>(n));
  return p.substr(0, p.rfind('/'));
}

std::string writeScript(const std::string& folder, const char* name, const char* text) {
  const std::string path = folder + "/" + name;
  std::ofstream(path) << text;
  return path;
}

// The wall time of one run of the command, its output thrown away.
double timeRun(const std::vector<std::string>& argv) {
  const auto begin = bench::Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    bench::execute(argv);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  return bench::secondsSince(begin);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  char folderTemplate[] = "/tmp/ovbench-loop.XXXXXX";
  const char* folder = ::mkdtemp(folderTemplate);
  if (!folder) return 1;
  const std::vector<std::string> ovhost = {folderOfThisProgram() + "/ovhost", "-q",
                                           writeScript(folder, "loop.lsp", kLisp)};
  const std::vector<std::string> lua = {"lua5.4", writeScript(folder, "loop.lua", kLua)};
  const std::vector<std::string> python = {"/usr/bin/python3",
                                           writeScript(folder, "loop.py", kPython)};
  std::vector<double> ours;
  std::vector<double> luaTimes;
  std::vector<double> pythonTimes;
  timeRun(ovhost);  // warm-up of each
  timeRun(lua);
  timeRun(python);
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(timeRun(ovhost));
    luaTimes.push_back(timeRun(lua));
    pythonTimes.push_back(timeRun(python));
  }
  bench::report("LISP loop of 10^7 (setq i (+ i 1))", "Lua 5.4, globals", ours, luaTimes);
  bench::report("LISP loop of 10^7 (setq i (+ i 1))", "Python, in a function", ours, pythonTimes);
  for (const char* name : {"loop.lsp", "loop.lua", "loop.py"})
    std::remove((std::string(folder) + "/" + name).c_str());
  ::rmdir(folder);
  return 0;
}
