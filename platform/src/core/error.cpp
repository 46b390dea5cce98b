// The thread-local last error and the errno mapping table.
#include "ovwin/error.h"

#include <cerrno>

namespace {

// Each thread has its own copy, so a failure on one thread cannot replace the code another is
// about to read. Only SetLastError writes it; reading does not reset it.
thread_local DWORD lastError = ERROR_SUCCESS;

// Rows are searched from the top and the first match wins, so a second row for the same err would
// never be reached.
struct ErrnoMapping {
  int err;
  DWORD win;
};

// One table for the whole layer: every POSIX failure reaches a caller through it.
constexpr ErrnoMapping kErrnoTable[] = {
    {0, ERROR_SUCCESS},
    {EPERM, ERROR_ACCESS_DENIED},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ESRCH, ERROR_INVALID_HANDLE},
    {EINTR, ERROR_GEN_FAILURE},
    {EIO, ERROR_GEN_FAILURE},
    {ENXIO, ERROR_FILE_NOT_FOUND},
    {E2BIG, ERROR_INVALID_PARAMETER},
    {ENOEXEC, ERROR_BAD_EXE_FORMAT},
    {EBADF, ERROR_INVALID_HANDLE},
    {ECHILD, ERROR_INVALID_HANDLE},
    {EAGAIN, ERROR_BUSY},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EACCES, ERROR_ACCESS_DENIED},
    {EFAULT, ERROR_NOACCESS},
    {EBUSY, ERROR_BUSY},
    {EEXIST, ERROR_ALREADY_EXISTS},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {ENODEV, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EFBIG, ERROR_DISK_FULL},
    {ENOSPC, ERROR_DISK_FULL},
    {ESPIPE, ERROR_INVALID_PARAMETER},
    {EROFS, ERROR_WRITE_PROTECT},
    {EMLINK, ERROR_TOO_MANY_LINKS},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ERANGE, ERROR_INVALID_PARAMETER},
    {EDEADLK, ERROR_LOCK_VIOLATION},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ENOLCK, ERROR_LOCK_VIOLATION},
    {ENOSYS, ERROR_CALL_NOT_IMPLEMENTED},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
    {ENODATA, ERROR_FILE_NOT_FOUND},
    {EOVERFLOW, ERROR_INVALID_DATA},
    {EILSEQ, ERROR_INVALID_NAME},
    {ENOTSUP, ERROR_NOT_SUPPORTED},
    {ETIMEDOUT, ERROR_TIMEOUT},
    {EDQUOT, ERROR_DISK_FULL},
};

}  // namespace

DWORD GetLastError() noexcept {
  return lastError;
}

void SetLastError(DWORD error) noexcept {
  lastError = error;
}

namespace ovwin {

// Several errno values share one code, so the mapping cannot be reversed: EPERM, EACCES and EISDIR
// all give ERROR_ACCESS_DENIED.
DWORD winErrorFromErrno(int err) noexcept {
  for (const ErrnoMapping& m : kErrnoTable) {
    if (m.err == err) return m.win;
  }
  // An errno without a row, such as ENOTTY, still reads as a failure; only 0 maps to
  // ERROR_SUCCESS.
  return ERROR_GEN_FAILURE;
}

// Takes errno as an argument, so pass it before another call can overwrite it. Passing 0 stores
// ERROR_SUCCESS and wipes the thread's earlier error.
void setLastErrorFromErrno(int err) noexcept {
  SetLastError(winErrorFromErrno(err));
}

}  // namespace ovwin
