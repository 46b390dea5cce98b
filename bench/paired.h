// Paired timing for the benchmarks: our side and the peer's are timed in turn, sample by
// sample in one run, and each figure is printed as the ratio ours / peer with its minimum,
// median and maximum over the pairs, so that a machine whose speed drifts during the run
// still gives a fair comparison. A peer may be code in this program or a long-lived helper
// process (Python, with the modules the peers need) that answers each request with the time
// it took.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point begin) {
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The start of this program, taken after the platform layer was loaded. The layer watches
// files (INI files read again and again, the folders of program searches) only in a process
// that has run for a second: a short script never pays what watches cost its exit.
inline const Clock::time_point programStart = Clock::now();
inline constexpr std::chrono::milliseconds kWatchedAfter{1100};

inline double secondsRun() {
  return secondsSince(programStart);
}

// Waits until the program has run long enough to be timed as a long session.
inline void runAsALongSession() {
  std::this_thread::sleep_until(programStart + kWatchedAfter);
}

// Seconds per call of f, over a batch of calls.
inline double perCall(int calls, const std::function<void()>& f) {
  const auto begin = Clock::now();
  for (int i = 0; i < calls; ++i)
    f();
  return secondsSince(begin) / calls;
}

struct Stats {
  double min;
  double median;
  double max;
};

inline Stats statsOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {v.front(), median, v.back()};
}

// Prints one figure: each side's median time per call and the ratio's min/median/max.
inline void report(const char* figure, const char* peer, const std::vector<double>& ours,
                   const std::vector<double>& theirs) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours.size(); ++i)
    ratios.push_back(ours[i] / theirs[i]);
  const Stats r = statsOf(ratios);
  const double unit = statsOf(ours).median < 1e-3 ? 1e6 : 1e3;
  const char* name = unit == 1e6 ? "us" : "ms";
  std::printf("%-46s ours %9.2f %s  %-26s %9.2f %s  ratio %.2f (min %.2f, max %.2f)\n", figure,
              statsOf(ours).median * unit, name, peer, statsOf(theirs).median * unit, name,
              r.median, r.min, r.max);
  std::fflush(stdout);
}

// Runs rounds pairs, ours first then the peer's, after one warm-up pair, and reports them.
inline void paired(const char* figure, const char* peer, int rounds,
                   const std::function<double()>& oursSample,
                   const std::function<double()>& peerSample) {
  oursSample();
  peerSample();
  std::vector<double> ours;
  std::vector<double> theirs;
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(oursSample());
    theirs.push_back(peerSample());
  }
  report(figure, peer, ours, theirs);
}

// In a child process: runs the program with its arguments; never returns.
[[noreturn]] inline void execute(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  std::_Exit(127);
}

// One run of a whole command: its wall time from the start to the end of the process, and
// its peak resident memory.
struct CommandRun {
  double seconds = 0;
  double peakMiB = 0;
  bool ok = false;  // it exited with status 0
};

// Runs a command with its standard output going to output (/dev/null when empty).
inline CommandRun runCommand(const std::vector<std::string>& argv, const std::string& output = "") {
  CommandRun run;
  const auto begin = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int fd =
        ::open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) ::dup2(fd, 1);
    execute(argv);
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(pid, &status, 0, &usage) < 0) {
  }
  run.seconds = secondsSince(begin);
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// The folder of the running program, where the benchmarks look for ovhost.
inline std::string programFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string p(path, static_cast<std::size_t>(n));
  return p.substr(0, p.rfind('/'));
}

// Prints a figure that is no ratio (a peak memory, say) with its min/median/max.
inline void reportValues(const char* figure, const char* unit, const std::vector<double>& values,
                         const char* goal) {
  const Stats s = statsOf(values);
  std::printf("%-46s %9.1f %s (min %.1f, max %.1f)  goal %s\n", figure, s.median, unit, s.min,
              s.max, goal);
  std::fflush(stdout);
}

// A helper process that reads one request a line on its standard input and answers each with
// one line: the seconds that the request's work took, timed inside the helper.
class PeerProcess {
 public:
  explicit PeerProcess(const std::vector<std::string>& argv) {
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(toChild[0], 0);
      ::dup2(fromChild[1], 1);
      ::close(toChild[1]);
      ::close(fromChild[0]);
      execute(argv);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = ::fdopen(toChild[1], "w");
    out_ = ::fdopen(fromChild[0], "r");
  }
  ~PeerProcess() {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // The helper's answer to one request; exits the benchmark when the helper has gone.
  double ask(const std::string& request) {
    if (in_ && out_) {
      std::fprintf(in_, "%s\n", request.c_str());
      std::fflush(in_);
      char line[256];
      if (std::fgets(line, sizeof line, out_)) return std::atof(line);
    }
    std::fprintf(stderr, "the peer helper did not answer '%s'\n", request.c_str());
    std::exit(1);
  }

 private:
  pid_t pid_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

}  // namespace bench
