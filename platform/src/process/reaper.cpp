// The reaper thread: it polls the pidfds of the running children and an eventfd that wakes
// it when a child is added, and collects each child with waitid(P_PIDFD) once its pidfd turns
// readable. It sleeps in poll between events; nothing busy-waits.
#include "reaper.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include "core/boundary.h"
#include "ovwin/error.h"

namespace ovwin::detail {

namespace {

struct ReaperState {
  bool running = false;
  int wakeFd = -1;
  std::vector<std::shared_ptr<ProcessRecord>> live;
};

// Never destroyed: the thread may still run while the process exits.
ReaperState& state() {
  static auto* s = new ReaperState;
  return *s;
}

// A signal ends a child with 128 plus its number, as shells report it.
DWORD exitCodeOf(const siginfo_t& info) noexcept {
  if (info.si_code == CLD_EXITED) return static_cast<DWORD>(info.si_status);
  return 128u + static_cast<DWORD>(info.si_status);
}

void removeLive(const ProcessRecord& record) noexcept {
  auto& live = state().live;
  live.erase(
      std::remove_if(live.begin(), live.end(), [&](const auto& r) { return r.get() == &record; }),
      live.end());
}

}  // namespace

bool collectProcess(ProcessRecord& record) noexcept {
  if (record.ended) return true;
  if (record.pidfd < 0) return false;
  siginfo_t info{};
  int rc;
  do {
    rc = ::waitid(P_PIDFD, static_cast<id_t>(record.pidfd), &info, WEXITED | WNOHANG);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0 && info.si_pid == 0) return false;  // still running
  // ECHILD: another waiter of the host collected it first; its exit code is lost.
  record.ended = true;
  if (record.terminated) {
    record.exitCode = record.terminateCode;
  } else {
    record.exitCode = rc == 0 ? exitCodeOf(info) : 0xFFFFFFFFu;
  }
  ::close(record.pidfd);
  record.pidfd = -1;
  removeLive(record);
  processEnded().notify_all();
  return true;
}

namespace {

void run() {
  std::vector<std::shared_ptr<ProcessRecord>> live;
  std::vector<pollfd> fds;
  for (;;) {
    {
      // A record whose child is not started yet has no pidfd; poll skips its entry.
      std::lock_guard lock(processLock());
      live = state().live;
      fds.assign(1, pollfd{state().wakeFd, POLLIN, 0});
      for (const auto& record : live)
        fds.push_back(pollfd{record->pidfd, POLLIN, 0});
    }
    const int ready = ::poll(fds.data(), fds.size(), -1);
    if (ready < 0) {
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (fds[0].revents & POLLIN) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t n = ::read(state().wakeFd, &count, sizeof count);
    }
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (fds[i + 1].revents) {
        std::lock_guard lock(processLock());
        collectProcess(*live[i]);
      }
    }
  }
}

}  // namespace

bool ensureReaper() noexcept {
  std::lock_guard lock(processLock());
  ReaperState& s = state();
  if (s.running) return true;
  if (s.wakeFd < 0) {
    s.wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.wakeFd < 0) {
      setLastErrorFromErrno(errno);
      return false;
    }
  }
  // The thread takes no signals: they stay with the host's own threads.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  s.running = guarded(false, [] {
    std::thread(run).detach();
    return true;
  });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return s.running;
}

void addProcess(std::shared_ptr<ProcessRecord> record) {
  state().live.push_back(std::move(record));
}

void watchProcess(ProcessRecord& record, int pidfd) noexcept {
  record.pidfd = pidfd;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(state().wakeFd, &one, sizeof one);
}

void forgetProcess(const std::shared_ptr<ProcessRecord>& record) noexcept {
  removeLive(*record);
}

}  // namespace ovwin::detail
