// Process and thread handles, and the record of each started process that its two handles
// share. The handles live in the layer's handle table (core/handle_table.h), so CloseHandle closes
// them; their values are small multiples of 4 (4 to 32764), the lowest free one, so that a
// handle fits in a 16-bit integer wherever a caller carries it, however long the host runs.
// When every small value is held, a handle takes a value of the table's general range.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/handle_table.h"
#include "ovwin/process.h"

namespace ovwin::detail {

struct ProcessRecord {
  pid_t pid = 0;
  int pidfd = -1;  // open until the process has been collected
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  bool terminated = false;  // TerminateProcess succeeded: its code is the exit code
  DWORD terminateCode = 0;
  DWORD startFlags = 0;
  WORD showWindow = 0;
};

enum class HandleKind : std::uint8_t { Process, Thread };

inline constexpr std::uintptr_t kMaxHandleValue = 32764;

// One lock guards every record and the reaper's list; processEnded() is notified under it
// whenever a record becomes ended.
std::mutex& processLock() noexcept;
std::condition_variable& processEnded() noexcept;

// A free small handle value, held until releaseHandleValue or, once a ProcessHandle carries
// it, until that object goes; null when every small value is taken.
HANDLE reserveHandleValue() noexcept;
void releaseHandleValue(HANDLE handle) noexcept;
// Whether reserveHandleValue would answer a value now.
bool smallHandleFree() noexcept;

class ProcessHandle final : public HandleObject {
 public:
  // value: the small value reserved for it, or null for one of the general range.
  ProcessHandle(std::shared_ptr<ProcessRecord> record, HandleKind kind, HANDLE value) noexcept
      : record_(std::move(record)), kind_(kind), value_(value) {}
  ~ProcessHandle() override { releaseHandleValue(value_); }

  const std::shared_ptr<ProcessRecord>& record() const noexcept { return record_; }
  HandleKind kind() const noexcept { return kind_; }
  HANDLE value() const noexcept { return value_; }

 private:
  std::shared_ptr<ProcessRecord> record_;
  HandleKind kind_;
  HANDLE value_;
};

// The record behind an open handle of that kind (of either kind when any is true); null for
// anything else.
std::shared_ptr<ProcessRecord> findRecord(HANDLE handle, HandleKind kind, bool any = false);

}  // namespace ovwin::detail
