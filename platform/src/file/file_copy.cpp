// CopyFileW. The data goes to an unnamed file in the destination's folder, which is named only
// once it is whole and flushed, so a crash, a full disk, a failed read or the user's break in
// the middle of a copy leaves nothing behind, and never a destination that is half written.
// Where the file system has no unnamed files, the data goes to a hidden file beside the
// destination (.ovcopy-XXXXXX), which the copy holds locked while it works: the next copy into
// that folder removes such files that nobody holds, so a killed copy leaves nothing for long.
#include "file_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "file_common.h"
#include "ovwin/user_break.h"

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

// Between two pieces of this size the copy looks for the user's break.
constexpr std::size_t kPiece = std::size_t{8} << 20;
constexpr const char* kTemporaryPrefix = ".ovcopy-";

// False with errno set; ECANCELED for the user's break.
bool copyData(int from, int to) noexcept {
  // copy_file_range lets the file system share or clone blocks; plain reads and writes
  // are the way when it cannot be used between these two files.
  std::size_t sincePoll = 0;
  auto stopped = [&](std::size_t copied) {
    sincePoll += copied;
    if (sincePoll < kPiece) return false;
    sincePoll = 0;
    if (!ovwin::userBreak()) return false;
    errno = ECANCELED;
    return true;
  };
  for (;;) {
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, kPiece, 0);
    if (n == 0) return true;
    if (n > 0) {
      if (stopped(static_cast<std::size_t>(n))) return false;
      continue;
    }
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
    if (stopped(static_cast<std::size_t>(n))) return false;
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
  } else if (err == ECANCELED) {
    SetLastError(ERROR_REQUEST_ABORTED);
  } else {
    ovwin::setLastErrorFromErrno(err);
  }
}

// Removes the hidden files of copies into the folder that nobody holds any more: a copy holds
// its file locked from the moment it is named, and one younger than a few seconds may be
// between its making and its locking.
void removeLeftovers(const std::string& folder) noexcept {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* d = ::fdopendir(dir);
  if (!d) {
    ::close(dir);
    return;
  }
  const std::string_view prefix = kTemporaryPrefix;
  const auto now = std::time(nullptr);
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    const int fd = ::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 5 &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlinkat(dir, e->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(d);
}

// The file the copy writes: unnamed where the file system allows it, else a hidden one beside
// the destination, locked. temporary receives the hidden file's path (empty for an unnamed
// one). -1 with errno set when neither can be made.
int openTarget(const std::string& folder, std::string& temporary) noexcept {
  // A name is given to an unnamed file through /proc, which must be there.
  static const bool procThere = ::access("/proc/self/fd", X_OK) == 0;
  temporary.clear();
  if (procThere) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  }
  removeLeftovers(folder);
  temporary = folder + "/" + kTemporaryPrefix + "XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    temporary.clear();
    return -1;
  }
  ::flock(fd, LOCK_EX);
  return fd;
}

// Gives the finished unnamed file a name; false with errno set (EEXIST when it is taken).
bool nameTarget(int fd, const std::string& path) noexcept {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, link, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A hidden name beside the destination for the finished unnamed file, locked through fd so
// that no other copy takes it for a leftover; false with errno set.
bool nameHidden(int fd, const std::string& folder, std::string& temporary) noexcept {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned n =
        static_cast<unsigned>(::getpid()) * 2654435761u + counter.fetch_add(1) * 40503u;
    char name[16];
    std::snprintf(name, sizeof name, "%06x", n & 0xFFFFFFu);
    temporary = folder + "/" + kTemporaryPrefix + name;
    if (nameTarget(fd, temporary)) return true;
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return false;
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

    const std::string folder = parentOf(destination);
    std::string temporary;
    Descriptor to(openTarget(folder, temporary));
    if (to.get() < 0) {
      setCopyError(errno);
      return false;
    }
    // The copy's lock lasts as long as its descriptor, a locked name is never a leftover.
    ::flock(to.get(), LOCK_EX);
    auto fail = [&](int err) {
      if (!temporary.empty()) ::unlink(temporary.c_str());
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

    if (temporary.empty()) {
      // The unnamed file: named at the destination when the name must be free (a link never
      // replaces), else under a hidden name that is then renamed over the destination.
      if (!replace) {
        if (nameTarget(to.get(), destination)) return true;
        if (errno == EEXIST) {
          SetLastError(ERROR_FILE_EXISTS);
          return false;
        }
        return fail(errno);
      }
      // A copy killed between the two names leaves its hidden one: this copy removes such.
      removeLeftovers(folder);
      if (!nameHidden(to.get(), folder, temporary)) return fail(errno);
      if (::rename(temporary.c_str(), destination.c_str()) != 0) return fail(errno);
      return true;
    }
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
