// The reaper thread: it waits on an epoll set of the running children's pidfds and collects
// each child with waitid(P_PIDFD) once its pidfd turns readable. A new child joins the set
// from the thread that started it, without waking the reaper, so a start costs the reaper
// nothing until the child ends. It sleeps in epoll_wait between events; nothing busy-waits.
#include "reaper.h"

#include <signal.h>
#include <sys/epoll.h>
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
  int epollFd = -1;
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

// Each pidfd is watched for one event: once it has fired, the record is collected and its
// pidfd closed, and a waiter's copy of that pidfd can keep no event firing meanwhile.
constexpr std::uint32_t kChildEvents = EPOLLIN | EPOLLONESHOT;

void run() {
  epoll_event events[16];
  for (;;) {
    const int ready = ::epoll_wait(state().epollFd, events, 16, -1);
    if (ready < 0) {
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    std::lock_guard lock(processLock());
    auto& live = state().live;
    for (int i = 0; i < ready; ++i) {
      // A record that a waiter collected first is no longer live; its event is passed.
      const auto* target = static_cast<const ProcessRecord*>(events[i].data.ptr);
      const auto it =
          std::find_if(live.begin(), live.end(), [&](const auto& r) { return r.get() == target; });
      if (it == live.end()) continue;
      const std::shared_ptr<ProcessRecord> record = *it;
      if (!collectProcess(*record)) {
        // Readable yet not collectable: watch it again rather than lose it.
        epoll_event again{kChildEvents, {record.get()}};
        ::epoll_ctl(state().epollFd, EPOLL_CTL_MOD, record->pidfd, &again);
      }
    }
  }
}

}  // namespace

bool ensureReaper() noexcept {
  std::lock_guard lock(processLock());
  ReaperState& s = state();
  if (s.running) return true;
  if (s.epollFd < 0) {
    s.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (s.epollFd < 0) {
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

bool watchProcess(ProcessRecord& record, int pidfd) noexcept {
  epoll_event event{kChildEvents, {&record}};
  if (::epoll_ctl(state().epollFd, EPOLL_CTL_ADD, pidfd, &event) != 0) return false;
  record.pidfd = pidfd;
  return true;
}

void forgetProcess(const std::shared_ptr<ProcessRecord>& record) noexcept {
  removeLive(*record);
}

}  // namespace ovwin::detail
