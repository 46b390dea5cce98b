// The layer's rule that no exception leaves a Windows call, in one place. The layer's own code
// throws only when it runs out of memory (a text, a container, a thread that cannot start),
// so a call that is cut short fails as Windows fails then: with its failure value and, for the
// calls that keep a last error, ERROR_NOT_ENOUGH_MEMORY.
#pragma once

#include <utility>

#include "ovwin/error.h"

namespace ovwin::detail {

// Runs body; when it throws, answers what onFailure answers instead.
template <class OnFailure, class Body>
auto guardedOr(OnFailure&& onFailure, Body&& body) noexcept -> decltype(body()) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return std::forward<OnFailure>(onFailure)();
  }
}

// The failure of a call that ran out of memory: the last error is ERROR_NOT_ENOUGH_MEMORY.
template <class R>
R outOfMemory(R failure) noexcept {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return failure;
}

// Runs body; when it throws, sets ERROR_NOT_ENOUGH_MEMORY and answers failure.
template <class R, class Body>
R guarded(R failure, Body&& body) noexcept {
  return guardedOr([&]() noexcept -> R { return outOfMemory(failure); }, std::forward<Body>(body));
}

// The same for a call that keeps no last error (a lookup, the C runtime's functions).
template <class R, class Body>
R guardedQuietly(R failure, Body&& body) noexcept {
  return guardedOr([&]() noexcept -> R { return failure; }, std::forward<Body>(body));
}

// Runs body, a step that the call may leave undone (a notification, a record); when it
// throws, the call goes on without it.
template <class Body>
void bestEffort(Body&& body) noexcept {
  guardedOr([]() noexcept {}, std::forward<Body>(body));
}

}  // namespace ovwin::detail
