// The module's registry operations: a registry path split into its root and key path, keys
// opened or created with the fallback from HKEY_LOCAL_MACHINE to HKEY_CURRENT_USER, values
// read and written, keys and values deleted, and a user string read into a shared buffer.
// The registry functions, backup relocation and the stored variables are built on them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ovwin/registry.h"
#include "ovwin/types.h"

namespace vext {

// Registry paths and key paths: 1023 characters and the terminator.
inline constexpr std::size_t kRegistryPathSize = 1024;
// The shared buffer of readUserString, in characters.
inline constexpr std::size_t kUserStringSize = 4096;

// Closes the key it holds on every way out.
class VextRegKey {
 public:
  VextRegKey() noexcept = default;
  ~VextRegKey() {
    if (key_) RegCloseKey(key_);
  }
  VextRegKey(const VextRegKey&) = delete;
  VextRegKey& operator=(const VextRegKey&) = delete;

  HKEY get() const noexcept { return key_; }
  // Where an opening call stores the key; a key held before is closed first.
  HKEY& receive() noexcept {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
    return key_;
  }

 private:
  HKEY key_ = nullptr;
};

// Splits a registry path held in a writable buffer: the first backslash becomes the
// terminator, so the buffer then holds the root text alone, and keyPath points after it (at
// the empty text at the end when there is no backslash). Answers the root key named by the
// root text, compared exactly with "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
// "HKEY_LOCAL_MACHINE" and "HKEY_USERS"; null for any other text.
HKEY splitRegistryPath(WCHAR* path, WCHAR*& keyPath) noexcept;

// RegOpenKeyExW; under HKEY_LOCAL_MACHINE a key that is not there (2) is opened under
// HKEY_CURRENT_USER instead. The caller closes the key.
LSTATUS openKey(HKEY root, const WCHAR* keyPath, REGSAM rights, HKEY& key) noexcept;

// RegCreateKeyExW of a lasting key; under HKEY_LOCAL_MACHINE a refusal (5) creates it under
// HKEY_CURRENT_USER instead. The caller closes the key.
LSTATUS createKey(HKEY root, const WCHAR* keyPath, REGSAM rights, HKEY& key) noexcept;

// RegGetValueW of any type from the key itself; texts come back terminated, REG_EXPAND_SZ
// expanded. size is the buffer's size in bytes; dataSize receives the data's.
LSTATUS getValue(HKEY key, const WCHAR* name, void* data, DWORD size, DWORD& type,
                 DWORD& dataSize) noexcept;

// Creates the key and stores the text as REG_SZ, its terminator included; under
// HKEY_LOCAL_MACHINE a refusal (5) stores it under HKEY_CURRENT_USER instead, as createKey
// does. One change of the registry (RegSetKeyValueW).
bool writeStringValue(HKEY root, const WCHAR* keyPath, const WCHAR* name,
                      const WCHAR* text) noexcept;

// The same for a number, stored as REG_DWORD.
bool writeNumberValue(HKEY root, const WCHAR* keyPath, const WCHAR* name,
                      std::int32_t number) noexcept;

// With a value name, deletes that value; without one (null), deletes the key itself,
// provided it has no subkeys and is not directly below the root. Trailing backslashes of the
// key path are dropped first. A refusal that the module decides itself sets the last error:
// ERROR_ACCESS_DENIED for a key directly below the root, ERROR_FILENAME_EXCED_RANGE for a key
// path of more than 1023 characters.
bool deleteKeyOrValue(HKEY root, const WCHAR* keyPath, const WCHAR* valueName) noexcept;

// The REG_SZ value under HKEY_CURRENT_USER, in a buffer shared by the whole module and valid
// until the next call; the empty text when it cannot be read, is of another type or is longer
// than 4095 characters.
const WCHAR* readUserString(const WCHAR* keyPath, const WCHAR* valueName) noexcept;

}  // namespace vext
