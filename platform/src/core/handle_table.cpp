// One table for the whole process, behind a lock: handles may be closed on another thread
// than the one that opened them.
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "core/boundary.h"
#include "core/handle_table.h"
#include "ovwin/error.h"

namespace ovwin {

namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<HandleObject>> objects;
  std::uintptr_t next = 0x10000;  // below: values that addHandleAt's callers choose
};

HandleTable& table() {
  static HandleTable* t = new HandleTable;  // outlives every static that may close a handle
  return *t;
}

}  // namespace

HANDLE addHandle(std::shared_ptr<HandleObject> object) noexcept {
  if (!object) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return detail::guarded(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    const std::uintptr_t value = t.next;
    t.objects.emplace(value, std::move(object));
    t.next += 4;
    return reinterpret_cast<HANDLE>(value);
  });
}

bool addHandleAt(HANDLE handle, std::shared_ptr<HandleObject> object) noexcept {
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  if (!object || value == 0 || value >= 0x10000) return false;
  return detail::guardedQuietly(false, [&] {
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    return t.objects.emplace(value, std::move(object)).second;
  });
}

std::shared_ptr<HandleObject> findHandle(HANDLE handle) noexcept {
  HandleTable& t = table();
  std::lock_guard guard(t.lock);
  const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool removeHandle(HANDLE handle) noexcept {
  std::shared_ptr<HandleObject> object;  // let go outside the lock: closing may take time
  {
    HandleTable& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end()) return false;
    object = std::move(it->second);
    t.objects.erase(it);
  }
  return true;
}

}  // namespace ovwin

BOOL CloseHandle(HANDLE handle) noexcept {
  const std::shared_ptr<ovwin::HandleObject> object = ovwin::findHandle(handle);
  if (!object || !object->closedByCloseHandle() || !ovwin::removeHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
