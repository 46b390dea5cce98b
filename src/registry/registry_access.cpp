// Every key these operations open for themselves is closed before they return (VextRegKey).
#include "registry/registry_access.h"

#include <cstring>

#include "file/path_normal.h"
#include "ovwin/error.h"

namespace vext {

namespace {

struct RootName {
  const WCHAR* name;
  HKEY key;
};

WCHAR userString[kUserStringSize];

// The loop stops at the first difference or at the end of a, so the last comparison is true only
// when both texts end together. "HKEY_USERS" against "HKEY_USERS2" ends on the terminator against
// '2' and is false. Case counts.
bool sameText(const WCHAR* a, const WCHAR* b) noexcept {
  while (*a && *a == *b)
    ++a, ++b;
  return *a == *b;
}

}  // namespace

// Cuts the caller's buffer in place: "HKEY_USERS\A\B" leaves "HKEY_USERS" in path and keyPath at
// "A\B". Both point into the same buffer, so keyPath lasts no longer than it does.
HKEY splitRegistryPath(WCHAR* path, WCHAR*& keyPath) noexcept {
  WCHAR* p = path;
  while (*p && *p != u'\\')
    ++p;
  if (*p) {
    *p = 0;
    keyPath = p + 1;
  } else {
    keyPath = p;
  }
  const RootName roots[] = {
      {u"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {u"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {u"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
      {u"HKEY_USERS", HKEY_USERS},
  };
  for (const RootName& root : roots) {
    if (sameText(path, root.name)) return root.key;
  }
  return nullptr;
}

LSTATUS openKey(HKEY root, const WCHAR* keyPath, REGSAM rights, HKEY& key) noexcept {
  // Nulled before the call, so a failed open leaves the caller no stale handle to close.
  key = nullptr;
  LSTATUS status = RegOpenKeyExW(root, keyPath, 0, rights, &key);
  // Only a missing key falls back; a refusal is handed back as it is. After a fallback the status
  // is that of the second attempt.
  if (root == HKEY_LOCAL_MACHINE && status == ERROR_FILE_NOT_FOUND) {
    status = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, rights, &key);
  }
  return status;
}

LSTATUS createKey(HKEY root, const WCHAR* keyPath, REGSAM rights, HKEY& key) noexcept {
  key = nullptr;
  LSTATUS status = RegCreateKeyExW(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, rights,
                                   nullptr, &key, nullptr);
  if (root == HKEY_LOCAL_MACHINE && status == ERROR_ACCESS_DENIED) {
    status = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             rights, nullptr, &key, nullptr);
  }
  return status;
}

LSTATUS getValue(HKEY key, const WCHAR* name, void* data, DWORD size, DWORD& type,
                 DWORD& dataSize) noexcept {
  type = REG_NONE;
  dataSize = size;
  // The null subkey reads from key itself. dataSize goes in as the room in data and comes back as
  // the bytes used.
  return RegGetValueW(key, nullptr, name, RRF_RT_ANY, &type, data, &dataSize);
}

namespace {

// What createKey and RegSetValueExW do together, as one change of the registry: the key is
// made when missing, under HKEY_CURRENT_USER when HKEY_LOCAL_MACHINE refuses it.
bool storeValue(HKEY root, const WCHAR* keyPath, const WCHAR* name, DWORD type, const void* data,
                DWORD size) noexcept {
  LSTATUS status = RegSetKeyValueW(root, keyPath, name, type, data, size);
  if (root == HKEY_LOCAL_MACHINE && status == ERROR_ACCESS_DENIED) {
    status = RegSetKeyValueW(HKEY_CURRENT_USER, keyPath, name, type, data, size);
  }
  return status == ERROR_SUCCESS;
}

}  // namespace

bool writeStringValue(HKEY root, const WCHAR* keyPath, const WCHAR* name,
                      const WCHAR* text) noexcept {
  const WCHAR* value = text ? text : u"";
  // The size is in bytes and counts the terminator: "abc" gives (3 + 1) * 2 = 8.
  const auto bytes = static_cast<DWORD>((textLength(value) + 1) * sizeof(WCHAR));
  return storeValue(root, keyPath, name, REG_SZ, value, bytes);
}

bool writeNumberValue(HKEY root, const WCHAR* keyPath, const WCHAR* name,
                      std::int32_t number) noexcept {
  BYTE bytes[sizeof number];
  std::memcpy(bytes, &number, sizeof number);
  return storeValue(root, keyPath, name, REG_DWORD, bytes, sizeof bytes);
}

bool deleteKeyOrValue(HKEY root, const WCHAR* keyPath, const WCHAR* valueName) noexcept {
  // An empty name is not null, so it takes this branch and deletes the key's default value.
  // Through openKey, a key missing under HKEY_LOCAL_MACHINE has its value deleted under
  // HKEY_CURRENT_USER.
  if (valueName) {
    VextRegKey key;
    if (openKey(root, keyPath, KEY_WRITE, key.receive()) != ERROR_SUCCESS) return false;
    return RegDeleteValueW(key.get(), valueName) == ERROR_SUCCESS;
  }
  std::size_t length = textLength(keyPath);
  // Tested before the copy, on the path as given: trailing backslashes count towards the limit
  // although they are dropped below.
  if (length >= kRegistryPathSize) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  WCHAR parent[kRegistryPathSize];
  std::memcpy(parent, keyPath ? keyPath : u"", length * sizeof(WCHAR));
  // "A\B\" names B: without dropping the backslash the child would be the empty name, and
  // deleting that deletes the parent itself.
  while (length > 0 && parent[length - 1] == u'\\')
    --length;
  parent[length] = 0;
  // Ends one past the last backslash, or at 0 when there is none. "A\B\" is trimmed to length 3
  // and slash stops at 2, so the parent becomes "A" and the child "B".
  std::size_t slash = length;
  while (slash > 0 && parent[slash - 1] != u'\\')
    --slash;
  if (slash == 0) {
    // A key directly below the root (or the root itself) is never deleted.
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  parent[slash - 1] = 0;
  const WCHAR* child = parent + slash;
  VextRegKey key;
  // The fallback of openKey depends on the parent alone: where the parent exists under
  // HKEY_LOCAL_MACHINE, a missing child is a failure and is not sought under HKEY_CURRENT_USER.
  if (openKey(root, parent, KEY_WRITE, key.receive()) != ERROR_SUCCESS) return false;
  return RegDeleteKeyW(key.get(), child) == ERROR_SUCCESS;
}

const WCHAR* readUserString(const WCHAR* keyPath, const WCHAR* valueName) noexcept {
  std::memset(userString, 0, sizeof userString);
  VextRegKey key;
  if (openKey(HKEY_CURRENT_USER, keyPath, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
    return userString;
  }
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (getValue(key.get(), valueName, userString, sizeof userString, type, size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    // A failed read or another type may have left bytes in the buffer; clearing them keeps the
    // answer empty.
    std::memset(userString, 0, sizeof userString);
  }
  userString[kUserStringSize - 1] = 0;
  return userString;
}

}  // namespace vext
