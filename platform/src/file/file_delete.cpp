// DeleteFileW: what a Windows program may delete, which is narrower than what unlink allows.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_common.h"

using namespace ovwin::detail;

BOOL DeleteFileW(LPCWSTR fileName) noexcept {
  return guarded(FALSE, [&]() -> BOOL {
    ResolvedPath path;
    if (!resolveForCall(fileName, path)) return FALSE;
    struct stat own {};
    if (::lstat(path.posix.c_str(), &own) != 0) {
      setErrorForPath(errno, path.posix);
      return FALSE;
    }
    struct stat st = own;
    const bool isLink = S_ISLNK(own.st_mode);
    if (isLink && ::stat(path.posix.c_str(), &st) != 0) st = own;
    // Read-only files and folders (a link to a folder is a folder entry) are refused, also
    // where the permissions would let unlink go ahead. A file keeps its read-only bit in its
    // permissions, so the stored bits need not be read.
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (::unlink(path.posix.c_str()) == 0) return TRUE;
    const int err = errno;
    if (err == EISDIR || err == EPERM) {
      SetLastError(ERROR_ACCESS_DENIED);
    } else {
      setErrorForPath(err, path.posix);
    }
    return FALSE;
  });
}
