// Folders and the current folder, which the layer keeps as Windows does (see
// kept_folder.h) and reports in drive form.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file/kept_folder.h"
#include "file_common.h"
#include "ovwin/path.h"
#include "ovwin/text.h"

using namespace ovwin::detail;

// Creates and removes folders and reads or changes the current one through POSIX calls, answering
// with Win32 results and last-error codes. The calls that take a path resolve it with
// resolveForCall first and return FALSE when that fails. Removal runs its own checks before rmdir,
// since rmdir alone would not refuse those cases.
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) noexcept {
  return guarded(FALSE, [&]() -> BOOL {
    ResolvedPath path;
    if (!resolveForCall(pathName, path)) return FALSE;
    if (::mkdir(path.posix.c_str(), 0777) == 0) return TRUE;
    const int err = errno;
    if (err == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
    } else if (err == ENOENT || err == ENOTDIR) {
      SetLastError(ERROR_PATH_NOT_FOUND);
    } else {
      ovwin::setLastErrorFromErrno(err);
    }
    return FALSE;
  });
}

BOOL RemoveDirectoryW(LPCWSTR pathName) noexcept {
  return guarded(FALSE, [&]() -> BOOL {
    ResolvedPath path;
    if (!resolveForCall(pathName, path)) return FALSE;
    std::string posix = path.posix;
    // With a trailing slash lstat would follow a link instead of describing it. "/a/b//" becomes
    // "/a/b", while "/" stays whole.
    while (posix.size() > 1 && posix.back() == '/')
      posix.pop_back();
    struct stat own {};
    if (::lstat(posix.c_str(), &own) != 0) {
      setErrorForPath(errno, posix);
      return FALSE;
    }
    struct stat st = own;
    // A link whose target cannot be read falls back to its own status, so it fails the folder test
    // below with ERROR_DIRECTORY.
    if (S_ISLNK(own.st_mode) && ::stat(posix.c_str(), &st) != 0) st = own;
    if (!S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    if (S_ISLNK(own.st_mode)) {
      // A link to a folder is removed as the link; what it points to stays.
      if (::unlink(posix.c_str()) == 0) return TRUE;
      ovwin::setLastErrorFromErrno(errno);
      return FALSE;
    }
    if (storedAttributes(posix.c_str()) & FILE_ATTRIBUTE_READONLY) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    struct stat current {};
    // Linux lets a process remove its own current folder, so it is refused here. Comparing device
    // and inode also catches it under another spelling.
    if (::stat(".", &current) == 0 && current.st_dev == st.st_dev && current.st_ino == st.st_ino) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
    if (::rmdir(posix.c_str()) == 0) return TRUE;
    const int err = errno;
    if (err == ENOTEMPTY || err == EEXIST) {
      SetLastError(ERROR_DIR_NOT_EMPTY);
    } else if (err == EBUSY) {
      SetLastError(ERROR_SHARING_VIOLATION);
    } else {
      setErrorForPath(err, posix);
    }
    return FALSE;
  });
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) noexcept {
  return guarded(DWORD{0}, [&]() -> DWORD {
    const std::string cwd = currentPosixFolder();
    if (cwd.empty()) {
      ovwin::setLastErrorFromErrno(errno);
      return 0;
    }
    const std::u16string text = ovwin::toWindowsPath(cwd);
    if (text.empty()) {
      // A current folder outside every drive has no Windows name.
      SetLastError(ERROR_PATH_NOT_FOUND);
      return 0;
    }
    // Counts the terminator: for 7 units of text needed is 8, so a size of 7 returns 8 and writes
    // nothing, while a size of 8 copies and returns 7.
    const auto needed = static_cast<DWORD>(text.size() + 1);
    if (!buffer || needed > size) return needed;
    ovwin::wideCopy(buffer, size, text);
    return needed - 1;
  });
}

BOOL SetCurrentDirectoryW(LPCWSTR pathName) noexcept {
  return guarded(FALSE, [&]() -> BOOL {
    ResolvedPath path;
    if (!resolveForCall(pathName, path)) return FALSE;
    const int err = changeCurrentFolder(path.posix);
    if (err == 0) return TRUE;
    struct stat st {};
    // ENOTDIR has two causes: for "/a/file" stat succeeds and shows a non-folder, but for
    // "/a/file/b" stat fails too, which means a broken path.
    if (err == ENOTDIR && ::stat(path.posix.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
    } else if (err == ENOTDIR) {
      SetLastError(ERROR_PATH_NOT_FOUND);
    } else {
      setErrorForPath(err, path.posix);
    }
    return FALSE;
  });
}
