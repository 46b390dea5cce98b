// The user's break: the request to stop what is running, made with Ctrl+C while a host's LISP
// runs (or by the scripted desktop's break answer, for tests). One flag for the process: it is
// raised by the signal or the answer, polled by long loops of the layer and of modules (a
// search, a listing, a copy, a wait), which then give up their work and fail, and cleared by
// the host when the top-level form that was running ends.
#pragma once

namespace ovwin {

// Whether a break is pending: one relaxed load, cheap enough for any loop.
bool userBreak() noexcept;

// Raises the break. Safe in a signal handler.
void raiseUserBreak() noexcept;

// Clears a pending break.
void clearUserBreak() noexcept;

// A descriptor that is readable while a break is pending, for waits that sleep in poll;
// -1 when none could be made (such a wait then sees a break only when it starts).
int userBreakDescriptor() noexcept;

// While an object lives (they nest), SIGINT raises the break instead of ending the process.
// A SIGINT that comes while a break is already pending ends the process as SIGINT does, so a
// loop that never polls can still be left. The process's own handling of SIGINT is put back
// when the outermost object goes.
class UserBreakSignal {
 public:
  UserBreakSignal() noexcept;
  ~UserBreakSignal();
  UserBreakSignal(const UserBreakSignal&) = delete;
  UserBreakSignal& operator=(const UserBreakSignal&) = delete;
};

}  // namespace ovwin
