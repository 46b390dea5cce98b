// The stack limit of the evaluator: deep recursion in LISP raises "stack overflow" a
// margin before the thread's stack ends, instead of crashing. Frame addresses are used
// rather than addresses of locals, which AddressSanitizer may move to a heap stack.
#include <pthread.h>

#include <algorithm>
#include <cstddef>

#include "impl.h"

namespace ovhost::lisp {

namespace {

// Room kept for unwinding, the top level's *error* and the host's own frames.
constexpr std::size_t kMargin = 512 * 1024;

std::uintptr_t computeLimit() noexcept {
  std::uintptr_t limit = 0;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* base = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && base && size > 0) {
      limit = reinterpret_cast<std::uintptr_t>(base) + std::min(kMargin, size / 4);
    }
    pthread_attr_destroy(&attr);
  }
  return limit;  // 0 when unknown: the guard never trips
}

}  // namespace

std::uintptr_t stackLimitOfThisThread() noexcept {
  // Asking for the main thread's bounds reads /proc, so each thread asks once.
  thread_local const std::uintptr_t limit = computeLimit();
  return limit;
}

}  // namespace ovhost::lisp
