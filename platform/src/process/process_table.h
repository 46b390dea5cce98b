// The layer's table of process and thread handles, and the record of each started process
// that the handles share. Handle values are small integers (1 to 32767), so a handle fits in
// a 16-bit integer wherever a caller carries it.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "ovwin/process.h"

namespace ovwin::detail {

struct ProcessRecord {
  pid_t pid = 0;
  int pidfd = -1;  // open until the reaper has collected the process
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  bool terminated = false;  // TerminateProcess succeeded: its code is the exit code
  DWORD terminateCode = 0;
  DWORD startFlags = 0;
  WORD showWindow = 0;
};

enum class HandleKind : std::uint8_t { Process, Thread };

inline constexpr std::intptr_t kMaxHandleValue = 32767;

// One lock guards the table, every record and the reaper's list; processEnded() is notified
// under it whenever a record becomes ended.
std::mutex& processLock() noexcept;
std::condition_variable& processEnded() noexcept;

// The following are called with processLock() held.

// A free handle value, held empty until fillHandle or releaseHandle; null when the table is
// full.
HANDLE reserveHandle();
void fillHandle(HANDLE handle, std::shared_ptr<ProcessRecord> record, HandleKind kind) noexcept;
void releaseHandle(HANDLE handle) noexcept;

// The record behind a filled handle of that kind (either kind when any is true); null for
// anything else.
std::shared_ptr<ProcessRecord> findRecord(HANDLE handle, HandleKind kind, bool any = false);

}  // namespace ovwin::detail
