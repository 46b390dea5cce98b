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

// getxattrat and listxattrat, which glibc does not wrap yet; ENOSYS on kernels before them.
struct XattrArgs {
  alignas(8) std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};
constexpr long kGetxattrat = 464;
constexpr long kListxattrat = 465;
std::atomic<bool> noGetxattrat{false};
std::atomic<bool> noListxattrat{false};

// Whether the entry surely has no extended attribute at all: the file system lists every
// name it holds, user.DOSATTRIB too, and an empty list needs no buffer in the kernel, nor
// the read permission check that reading a value makes. False whenever the list is not
// plainly empty, so that the read itself decides.
bool surelyNoAttributesAt(int folder, const char* name, bool& listed) noexcept {
  if (noListxattrat.load(std::memory_order_relaxed)) return false;
  const long n = ::syscall(kListxattrat, folder, name, 0, nullptr, 0);
  // A system without the call, or a filter that refuses it: the read alone does.
  if (n < 0 && (errno == ENOSYS || errno == EPERM)) {
    noListxattrat.store(true, std::memory_order_relaxed);
  }
  listed = n > 0;
  return n == 0;
}

}  // namespace

DWORD storedAttributes(const char* posix) noexcept {
  char text[32];
  return parseStored(text, ::getxattr(posix, kDosAttrib, text, sizeof text - 1));
}

DWORD storedAttributesAt(int folder, const char* name, std::string_view folderPath, StoredRead how,
                         bool& listed) noexcept {
  listed = false;
  char text[32];
  if (!noGetxattrat.load(std::memory_order_relaxed)) {
    if (how == StoredRead::ListFirst && surelyNoAttributesAt(folder, name, listed)) return 0;
    XattrArgs args{reinterpret_cast<std::uintptr_t>(text), sizeof text - 1, 0};
    const long n = ::syscall(kGetxattrat, folder, name, 0, kDosAttrib, &args, sizeof args);
    if (n >= 0 || (errno != ENOSYS && errno != EPERM)) return parseStored(text, n);
    // A system without the call, or a filter that refuses calls it does not know, which
    // some answer with EPERM: the path says the same.
    if (errno == ENOSYS) noGetxattrat.store(true, std::memory_order_relaxed);
  }
  return guardedQuietly(DWORD{0}, [&] {
    std::string path(folderPath);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return parseStored(text, ::getxattr(path.c_str(), kDosAttrib, text, sizeof text - 1));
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
