// Saving writes a new file beside the drawing, flushes it, links the old file to the backup
// name (a copy where the file system has no hard links), renames the new file over the
// drawing and flushes the folder: at every moment the drawing's name holds a whole file.
#include "drawing/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "drawing/drawing_file.h"
#include "ovwin/path.h"
#include "ovwin/text.h"

namespace ovhost::db {

namespace {

std::u16string reason(int error) {
  return ovwin::fromUtf8(std::strerror(error));
}

std::u16string shown(const std::string& path) {
  return ovwin::toWindowsPath(path);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside target that no file has: target's folder, a dot, its name and a number.
std::string besideName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) +
         ".tmp";
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates a new file at a fresh name beside target with the text, flushed to disk; its name,
// or empty with errno set.
std::string writeBeside(const std::string& target, const char* data, std::size_t size,
                        mode_t mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = besideName(target);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    const bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !ok) {
      ::unlink(name.c_str());
      errno = ok ? EIO : error;
      return {};
    }
    return name;
  }
  errno = EEXIST;
  return {};
}

// A second name for the existing file, beside the backup: a hard link, or a copy.
std::string secondName(const std::string& existing, const std::string& backup, mode_t mode) {
  const std::string name = besideName(backup);
  if (::link(existing.c_str(), name.c_str()) == 0) return name;
  if (errno != EXDEV && errno != EPERM && errno != ENOTSUP && errno != EMLINK) return {};
  std::string text;
  std::u16string why;
  if (!readWholeFile(existing, text, why)) {
    errno = EIO;
    return {};
  }
  return writeBeside(backup, text.data(), text.size(), mode);
}

void flushFolder(const std::string& path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string backupPathFor(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // Characters, not bytes: the last three characters of a UTF-8 name.
  std::u16string name = ovwin::fromUtf8(std::string_view(path).substr(nameStart));
  if (name.size() < 3) {
    name += u".bak";
  } else {
    name.replace(name.size() - 3, 3, u"bak");
  }
  return path.substr(0, nameStart) + ovwin::toUtf8(name);
}

bool readWholeFile(const std::string& path, std::string& text, std::u16string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = shown(path) + u": " + reason(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = shown(path) + u": not a file";
    return false;
  }
  text.clear();
  // Room for the reader's padding, so that the text is parsed where it is.
  text.reserve(static_cast<std::size_t>(st.st_size) + kReadPadding);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = shown(path) + u": " + reason(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool saveFileAtomically(const std::string& path, const std::string& text, std::u16string& why) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    why = u"cannot save " + shown(path) + u": it is not a file";
    return false;
  }
  // Read-only as Windows sees it: the owner may not write the file.
  if (exists && (st.st_mode & S_IWUSR) == 0) {
    why = u"cannot save " + shown(path) + u": the file is read-only";
    return false;
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
  const std::string written = writeBeside(path, text.data(), text.size(), mode);
  if (written.empty()) {
    why = u"cannot save " + shown(path) + u": cannot write in its folder (" + reason(errno) + u")";
    return false;
  }
  if (exists) ::chmod(written.c_str(), mode);
  if (exists) {
    const std::string backup = backupPathFor(path);
    if (backup != path) {
      const std::string second = secondName(path, backup, mode);
      if (second.empty() || ::rename(second.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        if (!second.empty()) ::unlink(second.c_str());
        ::unlink(written.c_str());
        why = u"cannot save " + shown(path) + u": cannot keep its backup " + shown(backup) + u" (" +
              reason(error) + u")";
        return false;
      }
    }
  }
  if (::rename(written.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(written.c_str());
    why = u"cannot save " + shown(path) + u": " + reason(error);
    return false;
  }
  flushFolder(path);
  return true;
}

}  // namespace ovhost::db
