// The set of spawned handles. It only grows: the module never closes a handle it answered.
#include "system/spawned_handles.h"

#include <algorithm>
#include <vector>

namespace vext {

namespace {

std::vector<std::int32_t>& handles() {
  static std::vector<std::int32_t> list;
  return list;
}

}  // namespace

void reserveSpawnedHandle() {
  auto& list = handles();
  if (list.size() == list.capacity()) list.reserve(std::max<std::size_t>(16, 2 * list.size()));
}

void rememberSpawnedHandle(std::int32_t handle) noexcept {
  if (!isSpawnedHandle(handle) && handles().size() < handles().capacity()) {
    handles().push_back(handle);
  }
}

bool isSpawnedHandle(std::int32_t handle) noexcept {
  const auto& list = handles();
  return std::find(list.begin(), list.end(), handle) != list.end();
}

}  // namespace vext
