// Attributes and path errors. user.DOSATTRIB holds a hexadecimal text ("0x22"), the form that
// file servers write, so a folder shared with Windows machines shows the same attributes.
#include "file_common.h"

#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace ovwin::detail {

namespace {

constexpr const char* kDosAttrib = "user.DOSATTRIB";

}  // namespace

bool resolveForCall(LPCWSTR path, ResolvedPath& out) noexcept {
  return guarded(false, [&] {
    if (!path || !path[0] || !resolvePath(std::u16string_view(path), out)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return false;
    }
    if (out.wildcard) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
    return true;
  });
}

void setErrorForPath(int err, const std::string& posix) noexcept {
  if (err != ENOENT) {
    setLastErrorFromErrno(err);
    return;
  }
  const bool folderThere = guarded(false, [&] {
    std::string path = posix;
    while (path.size() > 1 && path.back() == '/')
      path.pop_back();
    struct stat st {};
    return ::stat(parentOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  });
  SetLastError(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

namespace {

DWORD parseStored(char* text, ssize_t n) noexcept {
  if (n <= 2) return 0;
  text[n] = 0;
  if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return 0;
  return static_cast<DWORD>(std::strtoul(text + 2, nullptr, 16));
}

// getxattrat, which glibc does not wrap yet; ENOSYS on kernels before it.
struct XattrArgs {
  alignas(8) std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};
constexpr long kGetxattrat = 464;
std::atomic<bool> noGetxattrat{false};

}  // namespace

DWORD storedAttributes(const char* posix) noexcept {
  char text[32];
  return parseStored(text, ::getxattr(posix, kDosAttrib, text, sizeof text - 1));
}

DWORD storedAttributesAt(int folder, const char* name, std::string_view folderPath, StoredRead how,
                         bool& present) noexcept {
  char text[32];
  if (!noGetxattrat.load(std::memory_order_relaxed)) {
    XattrArgs args{reinterpret_cast<std::uintptr_t>(text), sizeof text - 1, 0};
    long n = 0;
    if (how == StoredRead::AskFirst) {
      XattrArgs ask{0, 0, 0};
      n = ::syscall(kGetxattrat, folder, name, 0, kDosAttrib, &ask, sizeof ask);
      // An empty value holds no bits; a value there is read as the direct read reads it.
      if (n > 0) n = ::syscall(kGetxattrat, folder, name, 0, kDosAttrib, &args, sizeof args);
    } else {
      n = ::syscall(kGetxattrat, folder, name, 0, kDosAttrib, &args, sizeof args);
    }
    if (n >= 0 || (errno != ENOSYS && errno != EPERM)) {
      present = n >= 0 || errno == ERANGE;
      return parseStored(text, n);
    }
    // A system without the call, or a filter that refuses calls it does not know, which
    // some answer with EPERM: the path says the same.
    if (errno == ENOSYS) noGetxattrat.store(true, std::memory_order_relaxed);
  }
  return guardedQuietly(DWORD{0}, [&] {
    std::string path(folderPath);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    const ssize_t n = ::getxattr(path.c_str(), kDosAttrib, text, sizeof text - 1);
    present = n >= 0 || errno == ERANGE;
    return parseStored(text, n);
  });
}

DWORD attributesFrom(DWORD stored, mode_t mode, bool isLink, std::string_view name) noexcept {
  DWORD a = 0;
  if (S_ISDIR(mode)) {
    a |= FILE_ATTRIBUTE_DIRECTORY | (stored & kSettableBits);
  } else {
    a |= stored & kStoredBits;
    if (!(mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  }
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  if (isLink) a |= FILE_ATTRIBUTE_REPARSE_POINT;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

DWORD attributesOf(const char* posix, const struct stat& st, bool isLink,
                   std::string_view name) noexcept {
  return attributesFrom(storedAttributes(posix), st.st_mode, isLink, name);
}

bool writeStoredAttributes(const char* posix, DWORD bits) noexcept {
  if (bits == 0) {
    return ::removexattr(posix, kDosAttrib) == 0 || errno == ENODATA;
  }
  char text[16];
  const int n = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
  return ::setxattr(posix, kDosAttrib, text, static_cast<std::size_t>(n), 0) == 0;
}

FILETIME toFileTime(long long seconds, long nanoseconds) noexcept {
  constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
  const long long ticks = (seconds + kSecondsFrom1601To1970) * 10000000LL + nanoseconds / 100;
  const auto value = static_cast<unsigned long long>(ticks < 0 ? 0 : ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

}  // namespace ovwin::detail
