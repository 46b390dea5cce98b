// CreateFileW and the open-file object behind its handle. Windows refuses to write to a
// read-only file whoever asks, so the layer checks the attribute itself instead of leaving
// it to the permissions, which do not stop the superuser.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/handle_table.h"
#include "file_common.h"

using namespace ovwin::detail;

namespace {

// Turns a Windows open request into one POSIX open and gives the descriptor to an object that the
// handle table holds. The disposition, the path and what stat finds there are checked first, so
// these refusals come before open can create or truncate anything. Then the flags are built, the
// file is opened and a new file gets its stored attributes. Once the object exists its destructor
// closes the descriptor, after deleting the file when the caller asked for that.
class OpenFile : public ovwin::HandleObject {
 public:
  OpenFile(int fd, std::string path, bool deleteOnClose, const struct stat& st)
      : fd_(fd), path_(std::move(path)), deleteOnClose_(deleteOnClose), st_(st) {}
  ~OpenFile() override {
    if (deleteOnClose_) {
      // Only while the name still names this file: it may have been renamed or replaced.
      struct stat now {};
      // The descriptor is still open here, so the file's inode number cannot have passed to
      // another file.
      if (::lstat(path_.c_str(), &now) == 0 && now.st_dev == st_.st_dev &&
          now.st_ino == st_.st_ino) {
        ::unlink(path_.c_str());
      }
    }
    ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

 private:
  int fd_;
  std::string path_;
  bool deleteOnClose_;
  struct stat st_;
};

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) noexcept {
  return guarded(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
    // The dispositions run from 1 to 5 without a gap, so 0 and 6 are both refused.
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    ResolvedPath path;
    if (!resolveForCall(fileName, path)) return INVALID_HANDLE_VALUE;
    const bool write = desiredAccess & GENERIC_WRITE;
    const bool read = desiredAccess & GENERIC_READ;
    const bool deleteOnClose = flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
    if (creationDisposition == TRUNCATE_EXISTING && !write) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }

    struct stat st {};
    const bool existed = ::stat(path.posix.c_str(), &st) == 0;
    if (existed) {
      if (creationDisposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      // For a file the read-only bit comes from the owner's write permission: mode 0444 has it,
      // 0644 does not.
      const DWORD attributes = attributesOf(path.posix.c_str(), st, false, {});
      if (S_ISDIR(st.st_mode)) {
        if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) ||
            (creationDisposition != OPEN_EXISTING && creationDisposition != OPEN_ALWAYS) || write ||
            deleteOnClose) {
          SetLastError(ERROR_ACCESS_DENIED);
          return INVALID_HANDLE_VALUE;
        }
      } else if ((attributes & FILE_ATTRIBUTE_READONLY) &&
                 (write || deleteOnClose || creationDisposition == CREATE_ALWAYS ||
                  creationDisposition == TRUNCATE_EXISTING)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
      }
    } else if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING) {
      // errno is still the one stat left, as only comparisons ran since.
      setErrorForPath(errno, path.posix);
      return INVALID_HANDLE_VALUE;
    }

    // Access with neither generic bit, such as 0, opens for reading.
    int flags = O_CLOEXEC | (write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY);
    if (existed && S_ISDIR(st.st_mode)) flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    switch (creationDisposition) {
      case CREATE_NEW:
        // O_EXCL also catches a file that appears after the stat: open then fails with EEXIST,
        // reported below as the same error.
        flags |= O_CREAT | O_EXCL;
        break;
      case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
      case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
      case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
      default:
        break;
    }
    // The mode binds later opens only, so the creator can still write through this descriptor to a
    // file it makes read-only.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    const int fd = ::open(path.posix.c_str(), flags, mode);
    if (fd < 0) {
      const int err = errno;
      if (err == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
      } else {
        setErrorForPath(err, path.posix);
      }
      return INVALID_HANDLE_VALUE;
    }
    // Taken from the descriptor, because st holds nothing for a file that was just created, and
    // the destructor compares these numbers.
    struct stat opened {};
    ::fstat(fd, &opened);
    const bool created = !existed;
    if (created && (flagsAndAttributes & kStoredBits)) {
      writeStoredAttributes(path.posix.c_str(), flagsAndAttributes & kStoredBits);
    }
    std::shared_ptr<OpenFile> file;
    // Until the object exists nothing else owns the descriptor, so a failed allocation must close
    // it here and remove a file just created.
    try {
      file = std::make_shared<OpenFile>(fd, path.posix, deleteOnClose, opened);
    } catch (...) {
      ::close(fd);
      if (created) ::unlink(path.posix.c_str());
      throw;
    }
    const HANDLE handle = ovwin::addHandle(std::move(file));
    if (handle == INVALID_HANDLE_VALUE) return handle;
    const bool reportsExisting =
        existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
    // Set last, so nothing overwrites it: OPEN_ALWAYS on an existing file returns a valid handle
    // together with ERROR_ALREADY_EXISTS.
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
  });
}
