// What a registry handle stands for: the predefined roots, found in the configured hive
// files, and the keys that callers opened, kept in one table of small objects. A handle value
// is a number looked up in the table, never a pointer, so a stale or made-up handle is
// answered ERROR_INVALID_HANDLE instead of being followed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hive_store.h"
#include "ovwin/types.h"

namespace ovwin::registry {

enum class Hive { Machine, User, Users };

struct KeyRef {
  std::shared_ptr<HiveStore> store;
  Hive hive = Hive::User;
  KeyId id = kHiveRoot;
  // Parts still to walk from id to reach the key: HKEY_CLASSES_ROOT is the view of
  // HKEY_LOCAL_MACHINE\Software\Classes, which need not exist yet.
  std::vector<std::u16string> prefix;
  REGSAM rights = 0;
  bool predefined = false;
};

// The key a handle stands for; ERROR_INVALID_HANDLE for a null, closed or unknown handle,
// or the status of opening the hive's database.
LSTATUS resolveHandle(HKEY key, KeyRef& ref) noexcept;

// A new handle for an opened key.
LSTATUS addHandle(const KeyRef& ref, HKEY& handle) noexcept;

// ERROR_SUCCESS for an open handle (now closed) and for a predefined key.
LSTATUS closeHandle(HKEY key) noexcept;

std::size_t handleCount() noexcept;

// HKEY_LOCAL_MACHINE (and its HKEY_CLASSES_ROOT view) is written only when the configuration
// allows it.
bool hiveWritable(Hive hive) noexcept;

// The database of a predefined root (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS) in
// the configured place; false for any other handle.
bool hivePath(HKEY root, std::string& path) noexcept;

}  // namespace ovwin::registry
