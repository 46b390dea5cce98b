// The registry calls: argument rules, access rights and value typing as Windows has them,
// over the hive stores. Every failure also becomes the thread's last error.
#include <array>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/boundary.h"
#include "hive_store.h"
#include "key_handles.h"
#include "ovwin/env.h"
#include "ovwin/error.h"
#include "ovwin/registry.h"
#include "ovwin/text.h"

using ovwin::registry::Hive;
using ovwin::registry::HiveStore;
using ovwin::registry::KeyId;
using ovwin::registry::KeyRef;
using ovwin::registry::StoredValue;

namespace {

constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;
constexpr REGSAM kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

LSTATUS finish(LSTATUS status) noexcept {
  if (status != ERROR_SUCCESS) SetLastError(static_cast<DWORD>(status));
  return status;
}

// Hands each name of a key path to take, in order: trailing backslashes are ignored, a
// leading one is ERROR_BAD_PATHNAME, as is an empty name between two; a name over 255
// characters is ERROR_INVALID_PARAMETER.
template <class Take>
LSTATUS forEachKeyName(LPCWSTR subKey, Take&& take) {
  std::u16string_view path = ovwin::wideView(subKey);
  if (!path.empty() && path.front() == u'\\') return ERROR_BAD_PATHNAME;
  while (!path.empty() && path.back() == u'\\')
    path.remove_suffix(1);
  while (!path.empty()) {
    const std::size_t slash = path.find(u'\\');
    const std::u16string_view part = path.substr(0, slash);
    if (part.empty()) return ERROR_BAD_PATHNAME;
    if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    take(part);
    if (slash == std::u16string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return ERROR_SUCCESS;
}

LSTATUS splitKeyPath(LPCWSTR subKey, std::vector<std::u16string>& parts) {
  parts.clear();
  return forEachKeyName(subKey, [&](std::u16string_view part) { parts.emplace_back(part); });
}

// The names of a handle's prefix and a key path below it, as views of those texts, which
// must outlive it. The few names of most paths are held without allocating.
class KeyNames {
 public:
  LSTATUS split(const std::vector<std::u16string>& prefix, LPCWSTR subKey) {
    for (const std::u16string& name : prefix)
      add(name);
    return forEachKeyName(subKey, [this](std::u16string_view part) { add(part); });
  }
  std::span<const std::u16string_view> names() const noexcept {
    if (!more_.empty()) return more_;
    return {few_.data(), count_};
  }

 private:
  void add(std::u16string_view name) {
    if (count_ < few_.size() && more_.empty()) {
      few_[count_++] = name;
      return;
    }
    if (more_.empty()) more_.assign(few_.begin(), few_.begin() + count_);
    more_.push_back(name);
  }
  std::array<std::u16string_view, 16> few_;
  std::size_t count_ = 0;
  std::vector<std::u16string_view> more_;
};

std::vector<std::u16string> joined(const KeyRef& ref, const std::vector<std::u16string>& parts) {
  std::vector<std::u16string> all = ref.prefix;
  all.insert(all.end(), parts.begin(), parts.end());
  return all;
}

// The key a value is set in or deleted from: an open handle with the right to set values,
// in a hive that may be written.
LSTATUS resolveForValueChange(HKEY key, KeyRef& ref) {
  if (LSTATUS st = ovwin::registry::resolveHandle(key, ref); st != ERROR_SUCCESS) return st;
  if (!(ref.rights & KEY_SET_VALUE) || !ovwin::registry::hiveWritable(ref.hive))
    return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

bool isStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

DWORD typeFlag(DWORD type) {
  switch (type) {
    case REG_NONE:
      return RRF_RT_REG_NONE;
    case REG_SZ:
      return RRF_RT_REG_SZ;
    case REG_EXPAND_SZ:
      return RRF_RT_REG_EXPAND_SZ;
    case REG_BINARY:
      return RRF_RT_REG_BINARY;
    case REG_DWORD:
      return RRF_RT_REG_DWORD;
    case REG_MULTI_SZ:
      return RRF_RT_REG_MULTI_SZ;
    case REG_QWORD:
      return RRF_RT_REG_QWORD;
    default:
      return 0;
  }
}

// Text data as RegGetValueW hands it out: whole units, terminated (a list twice).
void terminateText(std::vector<BYTE>& data, DWORD type) {
  if (data.size() % 2) data.push_back(0);
  auto endsWithNul = [&data] {
    const std::size_t n = data.size();
    return n >= 2 && data[n - 1] == 0 && data[n - 2] == 0;
  };
  if (!endsWithNul()) data.insert(data.end(), {0, 0});
  if (type == REG_MULTI_SZ) {
    const std::size_t n = data.size();
    if (n < 4 || data[n - 3] != 0 || data[n - 4] != 0) data.insert(data.end(), {0, 0});
  }
}

std::vector<BYTE> expandedText(const std::vector<BYTE>& raw) {
  std::u16string text(raw.size() / 2, u'\0');
  std::memcpy(text.data(), raw.data(), text.size() * 2);
  const std::size_t nul = text.find(u'\0');
  if (nul != std::u16string::npos) text.resize(nul);
  const std::u16string expanded = ovwin::expandEnvironment(text);
  std::vector<BYTE> out((expanded.size() + 1) * 2, 0);
  std::memcpy(out.data(), expanded.data(), expanded.size() * 2);
  return out;
}

// Gives back the memory of a value read into a reused buffer when it was large.
class ReleaseLarge {
 public:
  explicit ReleaseLarge(std::vector<BYTE>& data) noexcept : data_(data) {}
  ~ReleaseLarge() {
    if (data_.capacity() > kKeptCapacity) std::vector<BYTE>().swap(data_);
  }
  ReleaseLarge(const ReleaseLarge&) = delete;
  ReleaseLarge& operator=(const ReleaseLarge&) = delete;

 private:
  static constexpr std::size_t kKeptCapacity = 64 * 1024;
  std::vector<BYTE>& data_;
};

LSTATUS getValue(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type,
                 LPVOID data, LPDWORD dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  const DWORD mask = flags & RRF_RT_ANY;
  const bool noExpand = (flags & RRF_NOEXPAND) != 0;
  if (mask == 0) return ERROR_INVALID_PARAMETER;
  if (mask == RRF_RT_REG_EXPAND_SZ && !noExpand) return ERROR_UNSUPPORTED_TYPE;
  KeyRef ref;
  if (LSTATUS st = ovwin::registry::resolveHandle(key, ref); st != ERROR_SUCCESS) return st;
  const bool hasSubKey = subKey && subKey[0];
  if (!hasSubKey && !(ref.rights & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  KeyNames names;
  if (LSTATUS st = names.split(ref.prefix, subKey); st != ERROR_SUCCESS) return st;
  // The value is read into the store's own buffer, which keeps its capacity from call to
  // call, and handed out while the store stays locked.
  std::lock_guard<std::mutex> lock(ref.store->mutex());
  StoredValue& value = ref.store->readBuffer();
  const ReleaseLarge release(value.data);
  if (LSTATUS st = ref.store->readValue(ref.id, names.names(), ovwin::wideView(valueName), value);
      st != ERROR_SUCCESS) {
    return st;
  }
  DWORD reported = value.type;
  if (value.type == REG_EXPAND_SZ && !noExpand) {
    value.data = expandedText(value.data);
    reported = REG_SZ;
  } else if (isStringType(value.type)) {
    terminateText(value.data, value.type);
  }
  LSTATUS status = ERROR_SUCCESS;
  const DWORD flag = typeFlag(reported);
  if (mask != RRF_RT_ANY && !(flag & mask)) status = ERROR_UNSUPPORTED_TYPE;
  if (status == ERROR_SUCCESS && reported == REG_BINARY && mask != RRF_RT_ANY &&
      (mask == RRF_RT_DWORD || mask == RRF_RT_QWORD)) {
    // Asked for a number, a binary value counts only when it has the number's size.
    const std::size_t want = mask == RRF_RT_DWORD ? 4 : 8;
    if (value.data.size() != want) status = ERROR_DATATYPE_MISMATCH;
  }
  if (type) *type = reported;
  const auto needed = static_cast<DWORD>(value.data.size());
  if (data) {
    if (*dataSize < needed) {
      // A type mismatch stays the answer; the bytes are copied only when they fit.
      status = status == ERROR_SUCCESS ? ERROR_MORE_DATA : status;
    } else {
      if (needed) std::memcpy(data, value.data.data(), needed);
    }
  }
  if (dataSize) *dataSize = needed;
  return status;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD /*options*/, REGSAM desired,
                      PHKEY result) noexcept {
  return ovwin::detail::guarded(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    if (!result) return finish(ERROR_INVALID_PARAMETER);
    std::vector<std::u16string> parts;
    if (LSTATUS st = splitKeyPath(subKey, parts); st != ERROR_SUCCESS) return finish(st);
    *result = nullptr;
    KeyRef ref;
    if (LSTATUS st = ovwin::registry::resolveHandle(key, ref); st != ERROR_SUCCESS) {
      return finish(st);
    }
    if (parts.empty() && ref.predefined) {
      *result = key;
      return ERROR_SUCCESS;
    }
    KeyId id = 0;
    {
      std::lock_guard<std::mutex> lock(ref.store->mutex());
      if (LSTATUS st = ref.store->findKey(ref.id, joined(ref, parts), id); st != ERROR_SUCCESS) {
        return finish(st);
      }
    }
    if ((desired & kWriteRights) && !ovwin::registry::hiveWritable(ref.hive)) {
      return finish(ERROR_ACCESS_DENIED);
    }
    KeyRef opened;
    opened.store = ref.store;
    opened.hive = ref.hive;
    opened.id = id;
    opened.rights = desired;
    return finish(ovwin::registry::addHandle(opened, *result));
  });
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*keyClass*/,
                        DWORD options, REGSAM desired, const SECURITY_ATTRIBUTES* /*security*/,
                        PHKEY result, LPDWORD disposition) noexcept {
  return ovwin::detail::guarded(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    if (!result) return finish(ERROR_BADKEY);
    // Volatile keys would vanish at the next start of the system; this registry has no such
    // moment, so it does not pretend to keep them.
    if (options & REG_OPTION_VOLATILE) return finish(ERROR_CALL_NOT_IMPLEMENTED);
    std::vector<std::u16string> parts;
    if (LSTATUS st = splitKeyPath(subKey, parts); st != ERROR_SUCCESS) return finish(st);
    KeyRef ref;
    if (LSTATUS st = ovwin::registry::resolveHandle(key, ref); st != ERROR_SUCCESS) {
      return finish(st);
    }
    const bool writable = ovwin::registry::hiveWritable(ref.hive);
    KeyId id = 0;
    bool created = false;
    {
      std::lock_guard<std::mutex> lock(ref.store->mutex());
      const std::vector<std::u16string> all = joined(ref, parts);
      if (!writable) {
        // A read-only hive lets a caller open what exists for reading, and nothing more.
        LSTATUS st = ref.store->findKey(ref.id, all, id);
        if (st == ERROR_FILE_NOT_FOUND || (st == ERROR_SUCCESS && (desired & kWriteRights))) {
          st = ERROR_ACCESS_DENIED;
        }
        if (st != ERROR_SUCCESS) return finish(st);
      } else if (LSTATUS st = ref.store->createKey(ref.id, all, id, created); st != ERROR_SUCCESS) {
        return finish(st);
      }
    }
    KeyRef opened;
    opened.store = ref.store;
    opened.hive = ref.hive;
    opened.id = id;
    opened.rights = desired;
    if (LSTATUS st = ovwin::registry::addHandle(opened, *result); st != ERROR_SUCCESS) {
      return finish(st);
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD flags, LPDWORD type,
                     LPVOID data, LPDWORD dataSize) noexcept {
  return ovwin::detail::guarded(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    const DWORD given = dataSize ? *dataSize : 0;
    const LSTATUS status = getValue(key, subKey, valueName, flags, type, data, dataSize);
    if (status != ERROR_SUCCESS && data && dataSize && (flags & RRF_ZEROONFAILURE)) {
      std::memset(data, 0, given);
    }
    return finish(status);
  });
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD /*reserved*/, LPDWORD type,
                         LPBYTE data, LPDWORD dataSize) noexcept {
  return ovwin::detail::guarded(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    if (data && !dataSize) return finish(ERROR_INVALID_PARAMETER);
    KeyRef ref;
    if (LSTATUS st = ovwin::registry::resolveHandle(key, ref); st != ERROR_SUCCESS) {
      return finish(st);
    }
    if (!(ref.rights & KEY_QUERY_VALUE)) return finish(ERROR_ACCESS_DENIED);
    KeyNames names;
    if (LSTATUS st = names.split(ref.prefix, nullptr); st != ERROR_SUCCESS) return finish(st);
    StoredValue value;
    {
      std::lock_guard<std::mutex> lock(ref.store->mutex());
      if (LSTATUS st =
              ref.store->readValue(ref.id, names.names(), ovwin::wideView(valueName), value);
          st != ERROR_SUCCESS) {
        // A value that cannot be read has no size: the caller's old one is never left there.
        if (dataSize) *dataSize = 0;
        return finish(st);
      }
    }
    if (type) *type = value.type;
    const auto needed = static_cast<DWORD>(value.data.size());
    LSTATUS status = ERROR_SUCCESS;
    if (data) {
      if (*dataSize < needed) {
        status = ERROR_MORE_DATA;
      } else {
        if (needed) std::memcpy(data, value.data.data(), needed);
      }
    }
    if (dataSize) *dataSize = needed;
    return finish(status);
  });
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD /*reserved*/, DWORD type,
                       const BYTE* data, DWORD dataSize) noexcept {
  return ovwin::detail::guarded(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    if (!data && dataSize > 0) return finish(ERROR_NOACCESS);
    const std::u16string_view name = ovwin::wideView(valueName);
    if (name.size() > kMaxValueNameLength) return finish(ERROR_INVALID_PARAMETER);
    KeyRef ref;
    if (LSTATUS st = resolveForValueChange(key, ref); st != ERROR_SUCCESS) return finish(st);
    // The data is stored exactly as given: a text without its terminator is terminated when
    // it is read, never by looking past the size the caller gave.
    std::lock_guard<std::mutex> lock(ref.store->mutex());
    return finish(ref.store->writeValue(ref.id, ref.prefix, false, name, type, data, dataSize));
  });
}

LSTATUS RegSetKeyValueW(HKEY key, LPCWSTR subKey, LPCWSTR valueName, DWORD type, LPCVOID data,
                        DWORD dataSize) noexcept {
  return ovwin::detail::guarded(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    if (!data && dataSize > 0) return finish(ERROR_NOACCESS);
    const std::u16string_view name = ovwin::wideView(valueName);
    if (name.size() > kMaxValueNameLength) return finish(ERROR_INVALID_PARAMETER);
    std::vector<std::u16string> parts;
    if (LSTATUS st = splitKeyPath(subKey, parts); st != ERROR_SUCCESS) return finish(st);
    KeyRef ref;
    if (LSTATUS st = ovwin::registry::resolveHandle(key, ref); st != ERROR_SUCCESS) {
      return finish(st);
    }
    // A key created through a handle needs no rights of that handle; setting a value of the
    // key itself needs the right to set values. A hive that may not be written refuses both.
    if (!ovwin::registry::hiveWritable(ref.hive) ||
        (parts.empty() && !(ref.rights & KEY_SET_VALUE)))
      return finish(ERROR_ACCESS_DENIED);
    std::lock_guard<std::mutex> lock(ref.store->mutex());
    return finish(ref.store->writeValue(ref.id, joined(ref, parts), true, name, type,
                                        static_cast<const BYTE*>(data), dataSize));
  });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) noexcept {
  return ovwin::detail::guarded(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    KeyRef ref;
    if (LSTATUS st = resolveForValueChange(key, ref); st != ERROR_SUCCESS) return finish(st);
    std::lock_guard<std::mutex> lock(ref.store->mutex());
    KeyId id = 0;
    if (LSTATUS st = ref.store->findKey(ref.id, ref.prefix, id); st != ERROR_SUCCESS) {
      return finish(st);
    }
    return finish(ref.store->deleteValue(id, ovwin::wideView(valueName)));
  });
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) noexcept {
  return ovwin::detail::guarded(LSTATUS{ERROR_NOT_ENOUGH_MEMORY}, [&]() -> LSTATUS {
    if (!subKey) return finish(ERROR_INVALID_PARAMETER);
    std::vector<std::u16string> parts;
    if (LSTATUS st = splitKeyPath(subKey, parts); st != ERROR_SUCCESS) return finish(st);
    KeyRef ref;
    if (LSTATUS st = ovwin::registry::resolveHandle(key, ref); st != ERROR_SUCCESS) {
      return finish(st);
    }
    // A predefined key itself (a hive, or the classes view) is never deleted.
    if (ref.predefined && parts.empty()) return finish(ERROR_ACCESS_DENIED);
    if (!ovwin::registry::hiveWritable(ref.hive)) return finish(ERROR_ACCESS_DENIED);
    std::lock_guard<std::mutex> lock(ref.store->mutex());
    return finish(ref.store->deleteKey(ref.id, joined(ref, parts)));
  });
}

LSTATUS RegCloseKey(HKEY key) noexcept {
  return finish(ovwin::registry::closeHandle(key));
}

namespace ovwin {

bool checkRegistryHive(HKEY root, std::string& report) noexcept {
  std::string path;
  if (!registry::hivePath(root, path)) {
    report = "not a hive root";
    return false;
  }
  return registry::checkDatabase(path, report);
}

std::size_t openRegistryHandleCount() noexcept {
  return registry::handleCount();
}

}  // namespace ovwin
