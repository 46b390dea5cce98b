// The handle table: the lowest free value is handed out, so values stay small however long
// the host runs, as long as handles that are done with are closed.
#include "process_table.h"

#include <vector>

namespace ovwin::detail {

namespace {

struct Slot {
  bool used = false;
  HandleKind kind = HandleKind::Process;
  std::shared_ptr<ProcessRecord> record;  // null while reserved
};

// Index 0 is never handed out: a null handle is no handle.
std::vector<Slot>& slots() {
  static auto* table = new std::vector<Slot>(1);  // never destroyed: the reaper outlives exit
  return *table;
}

std::intptr_t slotIndex(HANDLE handle) noexcept {
  const auto value = reinterpret_cast<std::intptr_t>(handle);
  if (value < 1 || value > kMaxHandleValue) return 0;
  if (static_cast<std::size_t>(value) >= slots().size()) return 0;
  return value;
}

}  // namespace

std::mutex& processLock() noexcept {
  static auto* lock = new std::mutex;
  return *lock;
}

std::condition_variable& processEnded() noexcept {
  static auto* cv = new std::condition_variable;
  return *cv;
}

HANDLE reserveHandle() {
  std::vector<Slot>& table = slots();
  std::size_t index = 1;
  while (index < table.size() && table[index].used)
    ++index;
  if (index > static_cast<std::size_t>(kMaxHandleValue)) return nullptr;
  if (index == table.size()) table.emplace_back();
  table[index].used = true;
  table[index].record.reset();
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(index));
}

void fillHandle(HANDLE handle, std::shared_ptr<ProcessRecord> record, HandleKind kind) noexcept {
  if (const std::intptr_t index = slotIndex(handle)) {
    Slot& slot = slots()[static_cast<std::size_t>(index)];
    slot.kind = kind;
    slot.record = std::move(record);
  }
}

void releaseHandle(HANDLE handle) noexcept {
  if (const std::intptr_t index = slotIndex(handle)) {
    Slot& slot = slots()[static_cast<std::size_t>(index)];
    slot.used = false;
    slot.record.reset();
  }
}

std::shared_ptr<ProcessRecord> findRecord(HANDLE handle, HandleKind kind, bool any) {
  const std::intptr_t index = slotIndex(handle);
  if (!index) return nullptr;
  const Slot& slot = slots()[static_cast<std::size_t>(index)];
  if (!slot.used || !slot.record || (!any && slot.kind != kind)) return nullptr;
  return slot.record;
}

}  // namespace ovwin::detail
