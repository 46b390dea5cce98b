// The user's break as one atomic flag and an eventfd that mirrors it for waits in poll. The
// signal handler only stores, exchanges and writes, which are safe in a handler.
#include "ovwin/user_break.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace ovwin {

namespace {

std::atomic<bool> pending{false};
std::atomic<int> event{-1};
std::once_flag eventMade;

// Nesting of UserBreakSignal objects and the handling they replaced.
std::mutex signalLock;
int installed = 0;
struct sigaction previous {};

void makeEvent() noexcept {
  std::call_once(eventMade, [] {
    event.store(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), std::memory_order_release);
  });
}

void signalEvent() noexcept {
  const int fd = event.load(std::memory_order_acquire);
  if (fd < 0) return;
  const std::uint64_t one = 1;
  const int saved = errno;
  // A full counter is readable all the same.
  [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
  errno = saved;
}

void onInterrupt(int) {
  if (pending.exchange(true)) {
    // A second Ctrl+C before the first was seen to its end: what SIGINT does by default.
    ::signal(SIGINT, SIG_DFL);
    ::raise(SIGINT);
    return;
  }
  signalEvent();
}

}  // namespace

bool userBreak() noexcept {
  return pending.load(std::memory_order_relaxed);
}

void raiseUserBreak() noexcept {
  if (!pending.exchange(true)) signalEvent();
}

void clearUserBreak() noexcept {
  if (!pending.exchange(false)) return;
  const int fd = event.load(std::memory_order_acquire);
  std::uint64_t count = 0;
  while (fd >= 0 && ::read(fd, &count, sizeof count) > 0) {
  }
}

int userBreakDescriptor() noexcept {
  makeEvent();
  return event.load(std::memory_order_acquire);
}

UserBreakSignal::UserBreakSignal() noexcept {
  makeEvent();
  std::lock_guard guard(signalLock);
  if (installed++ > 0) return;
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &previous);
}

UserBreakSignal::~UserBreakSignal() {
  std::lock_guard guard(signalLock);
  if (--installed > 0) return;
  ::sigaction(SIGINT, &previous, nullptr);
}

}  // namespace ovwin
