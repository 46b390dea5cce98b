// The handle values of processes and threads: the lowest free multiple of 4, so values stay
// small as long as handles that are done with are closed.
#include "process_table.h"

#include <bitset>

namespace ovwin::detail {

namespace {

struct Values {
  std::mutex lock;  // its own: a handle's value goes back from wherever its last user lets go
  std::bitset<kMaxHandleValue / 4 + 1> used;  // index value / 4; index 0 is never handed out
};

Values& values() {
  static auto* v = new Values;  // never destroyed: the reaper outlives exit
  return *v;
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

HANDLE reserveHandleValue() noexcept {
  Values& v = values();
  std::lock_guard guard(v.lock);
  for (std::size_t i = 1; i < v.used.size(); ++i) {
    if (!v.used[i]) {
      v.used[i] = true;
      return reinterpret_cast<HANDLE>(i * 4);
    }
  }
  return nullptr;
}

bool smallHandleFree() noexcept {
  Values& v = values();
  std::lock_guard guard(v.lock);
  return v.used.count() < v.used.size() - 1;  // index 0 is never handed out
}

void releaseHandleValue(HANDLE handle) noexcept {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (value == 0 || value > kMaxHandleValue || value % 4 != 0) return;
  Values& v = values();
  std::lock_guard guard(v.lock);
  v.used[value / 4] = false;
}

std::shared_ptr<ProcessRecord> findRecord(HANDLE handle, HandleKind kind, bool any) {
  const auto object = findHandleOf<ProcessHandle>(handle);
  if (!object || (!any && object->kind() != kind)) return nullptr;
  return object->record();
}

}  // namespace ovwin::detail

namespace ovwin {

bool smallProcessHandleFree() noexcept {
  return detail::smallHandleFree();
}

}  // namespace ovwin
