// A stored variable's value, the stores that hold them, and the operations on each store.
// The drawing store is the dictionary "ZRV_VARIABLES" of the current drawing's named-objects
// dictionary; the profile stores are REG_SZ values below the host's profile keys.
#pragma once

#include <cstdint>
#include <string>

#include "ov/db.h"

namespace vext {

inline constexpr int kStoreDrawing = 1;
inline constexpr int kStoreProfile = 2;
inline constexpr int kStoreFixedProfile = 4;
inline constexpr int kStoreAll = 7;

// Item type codes of a drawing-store record.
inline constexpr int kItemText = 1;
inline constexpr int kItemReal = 40;
inline constexpr int kItemShort = 70;

struct StoredValue {
  enum class Kind { None, Text, Real, Integer } kind = Kind::None;
  std::u16string text;
  double real = 0;
  std::int32_t integer = 0;
};

StoredValue readDrawingVar(const WCHAR* name, OvDbDatabase* database) noexcept;
bool writeDrawingVar(const WCHAR* name, const StoredValue& value, OvDbDatabase* database) noexcept;

// The key paths of the two profile stores below HKEY_CURRENT_USER; empty when the path would
// pass the 1023 characters of a key path (a very long profile name), and that store is then
// neither read nor written.
std::u16string profileKeyPath() noexcept;
std::u16string fixedProfileKeyPath() noexcept;

StoredValue readProfileVar(const std::u16string& keyPath, const WCHAR* name) noexcept;
// False, with nothing written, for a key path that is empty or a text that could never be
// read back (more than 4095 characters with its prefix).
bool writeProfileVar(const std::u16string& keyPath, const WCHAR* name,
                     const StoredValue& value) noexcept;

}  // namespace vext
