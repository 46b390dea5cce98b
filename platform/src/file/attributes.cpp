// GetFileAttributesW, SetFileAttributesW and the identity of a file.
#include <sys/stat.h>

#include <cerrno>

#include "file_common.h"

using namespace ovwin::detail;

namespace {

// The status of a path with links followed, and whether the path itself is a link. A link
// whose target is missing answers its own status.
bool statusOf(const std::string& posix, struct stat& st, bool& isLink) noexcept {
  // Asking about the path itself first lets a link with a missing target still succeed. On failure
  // errno is left for the caller.
  if (::lstat(posix.c_str(), &st) != 0) return false;
  isLink = S_ISLNK(st.st_mode);
  if (isLink) {
    struct stat target {};
    // Read into a separate structure so that a failed call leaves the link's own status in st.
    if (::stat(posix.c_str(), &target) == 0) st = target;
  }
  return true;
}

// The last component, without trailing slashes: "/a/b/" gives "b" and "/" gives an empty name. The
// result points into the argument, which must outlive it.
std::string_view nameOf(const std::string& posix) {
  std::string_view p = posix;
  while (p.size() > 1 && p.back() == '/')
    p.remove_suffix(1);
  const std::size_t slash = p.rfind('/');
  return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR fileName) noexcept {
  return guarded(INVALID_FILE_ATTRIBUTES, [&]() -> DWORD {
    ResolvedPath path;
    if (!resolveForCall(fileName, path)) return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    bool isLink = false;
    if (!statusOf(path.posix, st, isLink)) {
      setErrorForPath(errno, path.posix);
      return INVALID_FILE_ATTRIBUTES;
    }
    const DWORD attributes =
        attributesOf(path.posix.c_str(), st, isLink, path.driveRoot ? "" : nameOf(path.posix));
    SetLastError(ERROR_SUCCESS);
    return attributes;
  });
}

// Attributes live in two places: a file's read-only bit is its write permission, the rest goes
// through writeStoredAttributes. Links are followed, so the target is changed.
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) noexcept {
  return guarded(FALSE, [&]() -> BOOL {
    ResolvedPath path;
    if (!resolveForCall(fileName, path)) return FALSE;
    const char* posix = path.posix.c_str();
    struct stat st {};
    if (::stat(posix, &st) != 0) {
      setErrorForPath(errno, path.posix);
      return FALSE;
    }
    const DWORD wanted = attributes & kSettableBits;
    const bool folder = S_ISDIR(st.st_mode);
    // A folder's mode is never changed here, so all its settable bits are stored instead.
    const DWORD stored = wanted & (folder ? kSettableBits : kStoredBits);
    const mode_t oldMode = st.st_mode & 07777;
    mode_t newMode = oldMode;
    if (!folder) {
      // Read-only takes write permission from everyone, but clearing it gives it back to the owner
      // alone: 0664 becomes 0444, then 0644.
      newMode =
          (wanted & FILE_ATTRIBUTE_READONLY) ? (oldMode & ~mode_t(0222)) : (oldMode | S_IWUSR);
    }

    // Follows the mode the file has on disk. A 0444 file that stays read-only may be 0644 for a
    // while, and the final comparison then sees the difference and restores 0444.
    mode_t currentMode = oldMode;
    if (stored != storedAttributes(posix)) {
      // Extended attributes of the user class follow the write permission, so a read-only
      // file is made writable for its owner while they change.
      if (!folder && !(oldMode & S_IWUSR) && ::chmod(posix, oldMode | S_IWUSR) == 0) {
        currentMode = oldMode | S_IWUSR;
      }
      if (!writeStoredAttributes(posix, stored)) {
        // Saved first, because the chmod that restores the mode may overwrite errno.
        const int err = errno;
        if (currentMode != oldMode) ::chmod(posix, oldMode);
        if (err == ENOTSUP) {
          SetLastError(ERROR_NOT_SUPPORTED);
        } else {
          setErrorForPath(err, path.posix);
        }
        return FALSE;
      }
    }
    if (newMode != currentMode && ::chmod(posix, newMode) != 0) {
      setErrorForPath(errno, path.posix);
      return FALSE;
    }
    return TRUE;
  });
}

namespace ovwin {

// Links are followed, so a link and its target have the same identity. On failure identity is left
// untouched.
bool fileIdentity(LPCWSTR path, FileIdentity& identity) noexcept {
  return guarded(false, [&] {
    ResolvedPath resolved;
    if (!resolveForCall(path, resolved)) return false;
    struct stat st {};
    if (::stat(resolved.posix.c_str(), &st) != 0) {
      setErrorForPath(errno, resolved.posix);
      return false;
    }
    // Both numbers are needed, since an inode number is unique only within its device.
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    return true;
  });
}

}  // namespace ovwin
