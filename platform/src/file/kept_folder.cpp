// The current folder kept by the layer: the kernel's name of it, read when it is made current
// or first asked for, and a count of changes for those who keep what they worked out from it.
#include "file/kept_folder.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace ovwin::detail {

namespace {

struct Kept {
  std::mutex mutex;
  std::string folder;  // empty while the kernel could not name it
  std::uint64_t changes = 1;
};

// Never destroyed: other threads may resolve names while the process exits.
Kept& kept() {
  static auto* k = new Kept;
  return *k;
}

std::atomic<std::uint64_t> keptChanges{0};

// Asks the kernel; empty with errno set when it cannot name the folder.
std::string kernelFolder() {
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return {};
  std::string out(cwd);
  ::free(cwd);
  return out;
}

}  // namespace

std::string currentPosixFolder() {
  Kept& k = kept();
  std::lock_guard lock(k.mutex);
  if (k.folder.empty()) {
    // First asked for, or the kernel could not name it last time: ask again, so that a
    // folder too long to name costs a getcwd at each use but no wrong answer.
    k.folder = kernelFolder();
    if (k.folder.empty()) return {};
    keptChanges.store(k.changes, std::memory_order_release);
  }
  return k.folder;
}

std::uint64_t currentFolderChanges() noexcept {
  const std::uint64_t changes = keptChanges.load(std::memory_order_acquire);
  if (changes) return changes;
  try {
    currentPosixFolder();
  } catch (...) {
    return 0;
  }
  return keptChanges.load(std::memory_order_acquire);
}

int changeCurrentFolder(const std::string& posix) noexcept {
  Kept& k = kept();
  std::lock_guard lock(k.mutex);
  if (::chdir(posix.c_str()) != 0) return errno;
  ++k.changes;
  try {
    k.folder = kernelFolder();
  } catch (...) {
    k.folder.clear();
  }
  keptChanges.store(k.folder.empty() ? 0 : k.changes, std::memory_order_release);
  return 0;
}

}  // namespace ovwin::detail
