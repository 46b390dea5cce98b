// MoveFileExW and MoveFileW. Renames are atomic; a name that must not be replaced is
// claimed with a no-replace rename, so a file that appears meanwhile is never overwritten.
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_common.h"
#include "file_copy.h"

using namespace ovwin::detail;

namespace {

constexpr DWORD kKnownFlags =
    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;

void setRenameError(int err) noexcept {
  if (err == EEXIST || err == ENOTEMPTY) {
    SetLastError(ERROR_ALREADY_EXISTS);
  } else if (err == ENOENT || err == ENOTDIR) {
    SetLastError(ERROR_PATH_NOT_FOUND);
  } else if (err == EISDIR) {
    SetLastError(ERROR_ACCESS_DENIED);
  } else {
    ovwin::setLastErrorFromErrno(err);
  }
}

// A link moved to another file system is made again there, pointing where it pointed.
bool copyLink(const std::string& source, const std::string& destination, bool replace) {
  char target[PATH_MAX];
  const ssize_t n = ::readlink(source.c_str(), target, sizeof target - 1);
  if (n < 0) {
    setRenameError(errno);
    return false;
  }
  target[n] = 0;
  if (replace) ::unlink(destination.c_str());
  if (::symlink(target, destination.c_str()) != 0) {
    setRenameError(errno);
    return false;
  }
  return true;
}

bool moveAcross(const std::string& source, const std::string& destination, const struct stat& own,
                bool replace) {
  if (S_ISDIR(own.st_mode)) {
    SetLastError(ERROR_NOT_SAME_DEVICE);
    return false;
  }
  const bool copied = S_ISLNK(own.st_mode) ? copyLink(source, destination, replace)
                                           : copyFileContents(source, destination, replace);
  if (!copied) return false;
  // When the source cannot be deleted the move has failed; the copy stays, so nothing is
  // lost either way.
  if (::unlink(source.c_str()) != 0) {
    setRenameError(errno);
    return false;
  }
  return true;
}

}  // namespace

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) noexcept {
  return guarded(FALSE, [&]() -> BOOL {
    if ((flags & ~kKnownFlags) || !newFileName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    ResolvedPath from;
    ResolvedPath to;
    if (!resolveForCall(existingFileName, from) || !resolveForCall(newFileName, to)) return FALSE;
    struct stat own {};
    if (::lstat(from.posix.c_str(), &own) != 0) {
      setErrorForPath(errno, from.posix);
      return FALSE;
    }
    if (from.posix == to.posix) return TRUE;
    const bool replace = flags & MOVEFILE_REPLACE_EXISTING;

    struct stat existing {};
    if (::lstat(to.posix.c_str(), &existing) == 0) {
      if (!replace) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
      }
      struct stat target = existing;
      if (S_ISLNK(existing.st_mode)) ::stat(to.posix.c_str(), &target);
      const DWORD attributes = attributesOf(to.posix.c_str(), target, false, {});
      if (S_ISDIR(own.st_mode) ||
          (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
      }
      if (existing.st_dev == own.st_dev && existing.st_ino == own.st_ino) {
        // Two names of one file: the rename would keep both, and the move leaves one.
        if (::unlink(from.posix.c_str()) == 0) return TRUE;
        setRenameError(errno);
        return FALSE;
      }
      if (::rename(from.posix.c_str(), to.posix.c_str()) == 0) return TRUE;
    } else if (::renameat2(AT_FDCWD, from.posix.c_str(), AT_FDCWD, to.posix.c_str(),
                           RENAME_NOREPLACE) == 0) {
      return TRUE;
    } else if (errno == EINVAL) {
      // A file system without the no-replace rename (or a folder moved into itself, which
      // the plain rename refuses with the same error).
      if (::lstat(to.posix.c_str(), &existing) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
      }
      if (::rename(from.posix.c_str(), to.posix.c_str()) == 0) return TRUE;
    }
    const int err = errno;
    if (err == EXDEV) {
      if (!(flags & MOVEFILE_COPY_ALLOWED)) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
      }
      return moveAcross(from.posix, to.posix, own, replace) ? TRUE : FALSE;
    }
    setRenameError(err);
    return FALSE;
  });
}

BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) noexcept {
  return MoveFileExW(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}
