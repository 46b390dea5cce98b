// The reaper: one thread of the layer that collects every process CreateProcessW started as
// soon as it ends, whether or not anyone waits for it, so no zombie is left behind. It only
// ever waits on its own children's pidfds, never on "any child", so processes that the host
// starts by other means are not touched.
#pragma once

#include <memory>

#include "process_table.h"

namespace ovwin::detail {

// Starts the reaper thread if it is not running yet; false (with the last error set) when it
// cannot be started. Called before a child is started, so that every child is watched.
bool ensureReaper() noexcept;

// The reaper's list of children: a record joins it before its child is started (so that
// nothing can fail for want of room once the child runs), is watched once its pidfd is open,
// and is forgotten when the start failed. All three are called with processLock() held.
// watchProcess stores the pidfd in the record; false, with errno set, when the kernel cannot
// add it to the reaper's set (the record is left without it).
void addProcess(std::shared_ptr<ProcessRecord> record);
bool watchProcess(ProcessRecord& record, int pidfd) noexcept;
void forgetProcess(const std::shared_ptr<ProcessRecord>& record) noexcept;

// Collects the process if it has ended: its exit code is stored, its pidfd closed, the
// waiters woken. True when it has ended (now or before). Called with processLock() held, by
// the reaper and by a waiter that the pidfd woke first.
bool collectProcess(ProcessRecord& record) noexcept;

}  // namespace ovwin::detail
