// CopyFileW. A crash, a full disk or a failed read in the middle of a copy leaves at most a
// hidden temporary file beside the destination, never a destination that is half written.
#include "file_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "file_common.h"

using namespace ovwin::detail;

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const noexcept { return fd_; }
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool copyData(int from, int to) noexcept {
  // copy_file_range lets the file system share or clone blocks; plain reads and writes
  // are the way when it cannot be used between these two files.
  for (;;) {
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

void setCopyError(int err) noexcept {
  if (err == ENOENT || err == ENOTDIR) {
    SetLastError(ERROR_PATH_NOT_FOUND);
  } else {
    ovwin::setLastErrorFromErrno(err);
  }
}

}  // namespace

namespace ovwin::detail {

bool copyFileContents(const std::string& source, const std::string& destination,
                      bool replace) noexcept {
  return guarded(false, [&] {
    Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) {
      setErrorForPath(errno, source);
      return false;
    }
    struct stat st {};
    if (::fstat(from.get(), &st) != 0) {
      ovwin::setLastErrorFromErrno(errno);
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }

    std::string temporary = parentOf(destination) + "/.ovcopy-XXXXXX";
    Descriptor to(::mkostemp(temporary.data(), O_CLOEXEC));
    if (to.get() < 0) {
      setCopyError(errno);
      return false;
    }
    auto fail = [&](int err) {
      ::unlink(temporary.c_str());
      setCopyError(err);
      return false;
    };
    if (!copyData(from.get(), to.get())) return fail(errno);
    char attributes[32];
    const ssize_t n = ::fgetxattr(from.get(), "user.DOSATTRIB", attributes, sizeof attributes);
    if (n > 0) ::fsetxattr(to.get(), "user.DOSATTRIB", attributes, static_cast<std::size_t>(n), 0);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(to.get(), times);
    if (::fchmod(to.get(), st.st_mode & 0777) != 0) return fail(errno);
    if (::fsync(to.get()) != 0) return fail(errno);
    if (::close(to.release()) != 0) return fail(errno);

    if (replace) {
      if (::rename(temporary.c_str(), destination.c_str()) != 0) return fail(errno);
      return true;
    }
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) ==
        0) {
      return true;
    }
    if (errno == EEXIST) {
      ::unlink(temporary.c_str());
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
    if (errno != EINVAL) return fail(errno);
    // A file system without the no-replace rename: a hard link also refuses a taken name.
    if (::link(temporary.c_str(), destination.c_str()) != 0) {
      const int err = errno;
      ::unlink(temporary.c_str());
      if (err == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
      } else {
        setCopyError(err);
      }
      return false;
    }
    ::unlink(temporary.c_str());
    return true;
  });
}

}  // namespace ovwin::detail

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) noexcept {
  return guarded(FALSE, [&]() -> BOOL {
    ResolvedPath source;
    ResolvedPath destination;
    if (!resolveForCall(existingFileName, source) || !resolveForCall(newFileName, destination)) {
      return FALSE;
    }
    struct stat from {};
    if (::stat(source.posix.c_str(), &from) != 0) {
      setErrorForPath(errno, source.posix);
      return FALSE;
    }
    struct stat to {};
    if (::stat(destination.posix.c_str(), &to) == 0) {
      if (failIfExists) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
      }
      if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
      }
      // Only a hidden bit that was set counts here: a name beginning with a dot, which also
      // reads as hidden, can still be copied over.
      const DWORD attributes = attributesOf(destination.posix.c_str(), to, false, {});
      if (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
      }
    }
    return copyFileContents(source.posix, destination.posix, !failIfExists) ? TRUE : FALSE;
  });
}
