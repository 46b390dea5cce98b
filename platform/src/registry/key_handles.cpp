// The handle table and the connection of each hive. The configuration is read at every use,
// so a program (a test) may point the registry elsewhere while it runs: a hive is reopened
// when its configured file is not the one its connection has open. Keys opened earlier keep
// the connection they were opened through.
#include "key_handles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "core/boundary.h"
#include "core/config.h"
#include "ovwin/error.h"
#include "ovwin/registry.h"

namespace ovwin::registry {

namespace {

// Turns handle values into a hive store, a key id and access rights, and back. A value is first
// matched on its low 32 bits against the predefined roots, which go through the hive cache to a
// store; any other value is looked up in the handle table. The table and the cache are
// process-wide, each under its own mutex, and neither mutex is taken here while the other is held.
// Entries share ownership of their store, so a store replaced in the cache lives on until its last
// handle is closed.
constexpr std::uint32_t kClassesRoot = 0x80000000u;
constexpr std::uint32_t kCurrentUser = 0x80000001u;
constexpr std::uint32_t kLocalMachine = 0x80000002u;
constexpr std::uint32_t kUsers = 0x80000003u;
// Handle numbers skip the range whose low 32 bits name predefined keys.
constexpr std::uint32_t kPredefinedFirst = 0x80000000u;
constexpr std::uint32_t kPredefinedLast = 0x800000FFu;

// There is no prefix here, so the id must already be that of the key itself, with all parts
// walked, before a handle is added.
struct HandleEntry {
  std::shared_ptr<HiveStore> store;
  Hive hive;
  KeyId id;
  REGSAM rights;
};

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, HandleEntry> entries;
  std::uintptr_t next = 0x1000;
};

HandleTable& handles() {
  static HandleTable* table = new HandleTable();  // lives until exit: handles may be closed late
  return *table;
}

// The slots are indexed by the numeric value of Hive (Machine 0, User 1, Users 2), so a new
// enumerator needs a larger array.
struct HiveCache {
  std::mutex mutex;
  std::shared_ptr<HiveStore> stores[3];
};

HiveCache& hiveCache() {
  static HiveCache* cache = new HiveCache();
  return *cache;
}

const char* hiveFileName(Hive hive) {
  switch (hive) {
    case Hive::Machine:
      return "HKLM.db";
    case Hive::User:
      return "HKCU.db";
    case Hive::Users:
      return "HKU.db";
  }
  return "HKCU.db";
}

// Whether path is dir + "/" + name, found without building it.
bool isPathIn(const std::string& path, std::string_view dir, std::string_view name) {
  // The length test comes first because it keeps the later index and offset in range: "/r" and
  // "HKU.db" need a path of exactly 2 + 1 + 6 = 9 characters.
  return path.size() == dir.size() + 1 + name.size() && path.compare(0, dir.size(), dir) == 0 &&
         path[dir.size()] == '/' && path.compare(dir.size() + 1, name.size(), name) == 0;
}

LSTATUS openHive(Hive hive, std::shared_ptr<HiveStore>& store) {
  HiveCache& cache = hiveCache();
  // An empty variable counts as unset and takes the longer way below.
  if (const char* set = std::getenv("OVWIN_REGISTRY_DIR"); set && *set) {
    // The folder is set outright (registryDir answers it as it stands): the open store is
    // checked without making its path.
    std::lock_guard<std::mutex> lock(cache.mutex);
    const std::shared_ptr<HiveStore>& slot = cache.stores[static_cast<int>(hive)];
    if (slot && isPathIn(slot->path(), set, hiveFileName(hive)) && slot->stillNamed()) {
      store = slot;
      return ERROR_SUCCESS;
    }
  }
  const std::string dir = config::registryDir();
  const std::string path = dir + "/" + hiveFileName(hive);
  std::lock_guard<std::mutex> lock(cache.mutex);
  std::shared_ptr<HiveStore>& slot = cache.stores[static_cast<int>(hive)];
  // Checked again under the lock, since the shortcut above may have been skipped or another thread
  // may have opened the hive meanwhile. The lock is then held through the open, so two threads
  // cannot both open one hive.
  if (slot && slot->path() == path && slot->stillNamed()) {
    store = slot;
    return ERROR_SUCCESS;
  }
  if (!config::makeFolders(dir)) return winErrorFromErrno(errno ? errno : EACCES);
  std::shared_ptr<HiveStore> opened;
  if (LSTATUS status = HiveStore::open(path, opened); status != ERROR_SUCCESS) return status;
  // The slot changes only after a successful open; a failure leaves the old entry, and the next
  // call tries again.
  slot = opened;
  store = std::move(opened);
  return ERROR_SUCCESS;
}

bool predefinedHive(std::uint32_t low, Hive& hive) {
  switch (low) {
    case kClassesRoot:
    case kLocalMachine:
      hive = Hive::Machine;
      return true;
    case kCurrentUser:
      hive = Hive::User;
      return true;
    case kUsers:
      hive = Hive::Users;
      return true;
    default:
      return false;
  }
}

}  // namespace

LSTATUS resolveHandle(HKEY key, KeyRef& ref) noexcept {
  return ovwin::detail::guardedQuietly(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    const auto value = reinterpret_cast<std::uintptr_t>(key);
    // Only the low half is compared, so a sign-extended root such as 0xFFFFFFFF80000001 still
    // matches. The table lookup below uses the full value.
    const auto low = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
    Hive hive = Hive::User;
    if (predefinedHive(low, hive)) {
      // Resetting first keeps a prefix or flag from an earlier use of the caller's object out of
      // the result.
      ref = KeyRef();
      ref.hive = hive;
      ref.id = kHiveRoot;
      ref.rights = KEY_ALL_ACCESS;
      ref.predefined = true;
      if (low == kClassesRoot) ref.prefix = {u"Software", u"Classes"};
      return openHive(hive, ref.store);
    }
    HandleTable& table = handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto it = table.entries.find(value);
    if (it == table.entries.end()) return ERROR_INVALID_HANDLE;
    ref = KeyRef();
    ref.store = it->second.store;
    ref.hive = it->second.hive;
    ref.id = it->second.id;
    ref.rights = it->second.rights;
    return ERROR_SUCCESS;
  });
}

LSTATUS addHandle(const KeyRef& ref, HKEY& handle) noexcept {
  return ovwin::detail::guardedQuietly(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    HandleTable& table = handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    std::uintptr_t value = table.next++;
    const auto low = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
    if (low >= kPredefinedFirst && low <= kPredefinedLast) {
      // For low = 0x80000000 this adds 0x100, giving 0x80000100, and next becomes 0x80000101.
      value += kPredefinedLast - low + 1;
      table.next = value + 1;
    }
    table.entries.emplace(value, HandleEntry{ref.store, ref.hive, ref.id, ref.rights});
    handle = reinterpret_cast<HKEY>(value);
    return ERROR_SUCCESS;
  });
}

LSTATUS closeHandle(HKEY key) noexcept {
  const auto value = reinterpret_cast<std::uintptr_t>(key);
  Hive hive = Hive::User;
  if (predefinedHive(static_cast<std::uint32_t>(value & 0xFFFFFFFFu), hive)) {
    return ERROR_SUCCESS;
  }
  // Declared before the lock guard, so it is destroyed after it: if this was the last reference,
  // the store's destructor runs without holding up other handle calls.
  std::shared_ptr<HiveStore> released;  // dropped after the table's lock
  HandleTable& table = handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  const auto it = table.entries.find(value);
  if (it == table.entries.end()) return ERROR_INVALID_HANDLE;
  released = std::move(it->second.store);
  table.entries.erase(it);
  return ERROR_SUCCESS;
}

std::size_t handleCount() noexcept {
  HandleTable& table = handles();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.entries.size();
}

bool hiveWritable(Hive hive) noexcept {
  return hive != Hive::Machine || config::machineHiveWritable();
}

bool hivePath(HKEY root, std::string& path) noexcept {
  return ovwin::detail::guardedQuietly(false, [&] {
    const auto low = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(root));
    Hive hive = Hive::User;
    // The classes root is refused before the lookup, which would otherwise map it to the machine
    // hive's file.
    if (low == kClassesRoot || !predefinedHive(low, hive)) return false;
    path = config::registryDir() + "/" + hiveFileName(hive);
    return true;
  });
}

}  // namespace ovwin::registry
