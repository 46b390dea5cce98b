// Reading and replacing INI files. A writer locks the file itself (flock) and, since the
// rename puts a new file in its place, checks after locking that the name still refers to
// the file it locked; otherwise it starts again with the new file. Under a valid lock no
// other writer of that file is at work, so any temporary file of a killed writer can go.
// Only regular files of at most kMaxIniSize bytes are read: a device or a named pipe would
// never end, and a huge file would take the process's memory.
// A parsed file is kept under its status; one read again and again is also proven current by
// watches on it and on its way, which spare the look at its status at each read.
#include "ini_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "core/config.h"
#include "file/change_watch.h"
#include "file/kept_folder.h"
#include "ovwin/error.h"
#include "ovwin/path.h"
#include "ovwin/text.h"

namespace ovwin::profile {

namespace {

constexpr std::size_t kCacheCapacity = 32;
// How long a writer waits for its turn while other writers hold the file.
constexpr auto kLockWait = std::chrono::seconds(30);
constexpr const char* kTempMark = ".ovtmp-";

std::atomic<std::uint64_t> parses{0};

class Fd {
 public:
  explicit Fd(int fd = -1) noexcept : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const noexcept { return fd_; }
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Removes the temporary file unless the rename took it.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const noexcept { return path_; }
  void keep() noexcept { path_.clear(); }

 private:
  std::string path_;
};

// What tells one state of a file from another. The change time is in it because a program
// may rewrite a file with the same size and then set its modification time back (copies
// that keep times do); nobody can set the change time, and every write moves it.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long mtimeSec = 0;
  long mtimeNsec = 0;
  long ctimeSec = 0;
  long ctimeNsec = 0;
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& st) {
  return Identity{st.st_dev,
                  st.st_ino,
                  st.st_size,
                  static_cast<long>(st.st_mtim.tv_sec),
                  static_cast<long>(st.st_mtim.tv_nsec),
                  static_cast<long>(st.st_ctim.tv_sec),
                  static_cast<long>(st.st_ctim.tv_nsec)};
}

struct Cache {
  struct Entry {
    Identity identity;
    std::shared_ptr<const IniDocument> document;
    std::list<std::string>::iterator use;
  };
  std::mutex mutex;
  std::unordered_map<std::string, Entry> entries;
  std::list<std::string> uses;  // most recent first
};

Cache& cache() {
  static Cache* c = new Cache();
  return *c;
}

std::shared_ptr<const IniDocument> cached(const std::string& path, const Identity& id) {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  const auto it = c.entries.find(path);
  if (it == c.entries.end() || !(it->second.identity == id)) return nullptr;
  c.uses.splice(c.uses.begin(), c.uses, it->second.use);
  return it->second.document;
}

void remember(const std::string& path, const Identity& id,
              std::shared_ptr<const IniDocument> document) {
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (const auto it = c.entries.find(path); it != c.entries.end()) {
    it->second.identity = id;
    it->second.document = std::move(document);
    c.uses.splice(c.uses.begin(), c.uses, it->second.use);
    return;
  }
  if (c.entries.size() >= kCacheCapacity) {
    c.entries.erase(c.uses.back());
    c.uses.pop_back();
  }
  c.uses.push_front(path);
  c.entries.emplace(path, Cache::Entry{id, std::move(document), c.uses.begin()});
}

std::shared_ptr<const IniDocument> parsed(std::string bytes) {
  parses.fetch_add(1, std::memory_order_relaxed);
  return std::make_shared<const IniDocument>(std::move(bytes));
}

DWORD errorOf(int err) {
  // A missing folder on the way to a file is a missing path, as Windows reports it.
  return err == ENOTDIR ? ERROR_PATH_NOT_FOUND : winErrorFromErrno(err);
}

// What a file of that status may be read as: ERROR_SUCCESS for a regular file within the
// limit; a folder, a device or a pipe is refused as Windows refuses what it cannot open as a
// file.
DWORD readable(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxIniSize) return ERROR_FILE_TOO_LARGE;
  return ERROR_SUCCESS;
}

// The whole file, read into bytes; a Windows error when it cannot be, or when it has grown
// past the limit since it was looked at.
DWORD readAll(int fd, const struct stat& st, std::string& bytes) {
  bytes.clear();
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (bytes.size() > kMaxIniSize) return ERROR_FILE_TOO_LARGE;
      bytes.resize(std::min(2 * bytes.size(), kMaxIniSize + 1));
    }
    const ssize_t n =
        ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errorOf(errno);
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > kMaxIniSize) return ERROR_FILE_TOO_LARGE;
  bytes.resize(have);
  return ERROR_SUCCESS;
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void removeStaleTemps(const std::string& dir, const std::string& base) {
  const std::string prefix = "." + base + kTempMark;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view entry = e->d_name;
    if (entry.size() == prefix.size() + 6 && entry.substr(0, prefix.size()) == prefix) {
      ::unlinkat(::dirfd(d), e->d_name, 0);
    }
  }
  ::closedir(d);
}

// What a writer put in place, remembered under the file's status after the rename. Its bytes
// are read back after that status is taken: when they are what was written, the parse is
// right for that status whatever another program does later, since any write moves the
// status on; otherwise the file is left to be read afresh.
void rememberWritten(const std::string& path, int fd, std::string written) {
  struct stat st {};
  std::string now;
  if (fd < 0 || ::fstat(fd, &st) != 0 || readAll(fd, st, now) != ERROR_SUCCESS || now != written) {
    forgetIni(path);
    return;
  }
  remember(path, identityOf(st), parsed(std::move(written)));
}

// Opens and locks the file, creating it when absent; starts again when a writer renamed
// another file into its place while this one waited for the lock. A writer waits its turn
// for up to kLockWait, however many others are writing.
DWORD lockFile(const std::string& path, Fd& fd, struct stat& st) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  auto pause = std::chrono::microseconds(50);
  for (;;) {
    // Not blocking: a named pipe put in the file's place must not hold the writer.
    fd.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666));
    if (fd.get() < 0) return errno == ENOENT ? ERROR_PATH_NOT_FOUND : errorOf(errno);
    if (::fstat(fd.get(), &st) != 0) return errorOf(errno);
    if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
    for (;;) {
      if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) break;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return errorOf(errno);
      if (std::chrono::steady_clock::now() >= deadline) return ERROR_SHARING_VIOLATION;
      std::this_thread::sleep_for(pause);
      pause = std::min(2 * pause, std::chrono::microseconds(2000));
    }
    struct stat now {};
    if (::fstat(fd.get(), &st) != 0) return errorOf(errno);
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
      return ERROR_SUCCESS;
    }
    if (std::chrono::steady_clock::now() >= deadline) return ERROR_SHARING_VIOLATION;
  }
}

// A name with its drive and a separator after it ("Z:/a", "c:\\b") means the same file
// whatever the current folder.
bool fromDriveRoot(std::u16string_view name) noexcept {
  return name.size() >= 3 && asciiUpper(name[0]) >= u'A' && asciiUpper(name[0]) <= u'Z' &&
         name[1] == u':' && (name[2] == u'\\' || name[2] == u'/');
}

// The last name mapped by this thread and what it was mapped under: a script reads one file
// many times, and the mapping depends only on the name, the current folder (for a name
// without its drive) and the drive settings, which are compared afresh at every call.
struct MappedName {
  bool known = false;
  std::u16string name;
  bool withFolder = false;
  std::uint64_t folderChanges = 0;
  std::string settings;
  std::string path;
};

thread_local MappedName lastMapped;

// The last file this thread read and the state it was in: a hit answers the parse without
// the shared cache's lock and lookup, after the same status check. Forgetting a file (the
// caller asks for it to be read afresh) makes every thread's copy stale.
struct LastRead {
  std::string path;
  Identity identity;
  std::uint64_t forgets = 0;
  std::shared_ptr<const IniDocument> document;
};

std::atomic<std::uint64_t> forgets{0};

thread_local LastRead lastRead;

// Parsed files proven current by watches on them and on the folders on their way, so that
// a script reading one file many times costs one look at the watches a read instead of a
// status of the file. A file on a file system that cannot be watched is looked at as before.
constexpr std::uint32_t kWayEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::size_t kMostProven = 16;

struct Proof {
  std::shared_ptr<const detail::WatchedWay> way;
  std::uint64_t forgets = 0;
  std::shared_ptr<const IniDocument> document;
};

struct Proofs {
  std::mutex mutex;
  std::unordered_map<std::string, Proof> proven;
  std::unordered_set<std::string> plain;  // could not be watched: looked at every time
};

// Never destroyed: a read may run while the process exits.
Proofs& proofs() {
  static auto* p = new Proofs;
  return *p;
}

std::shared_ptr<const IniDocument> provenIni(const std::string& path, std::uint64_t forgotten) {
  Proofs& p = proofs();
  std::lock_guard lock(p.mutex);
  const auto it = p.proven.find(path);
  if (it == p.proven.end()) return nullptr;
  if (detail::ChangeWatch::shared().look()) {
    // Whatever the reports touched goes, this file's proof or another's.
    std::erase_if(p.proven, [&](const auto& proof) {
      return proof.second.way->touched() && proof.first != path;
    });
  }
  if (it->second.way->touched() || it->second.forgets != forgotten) {
    p.proven.erase(it);
    return nullptr;
  }
  return it->second.document;
}

// Proves document current for path when the file, watched from now on, still has the status
// it was parsed under: any change after the watches are in place is reported.
void proveIni(const std::string& path, const Identity& identity, std::uint64_t forgotten,
              const std::shared_ptr<const IniDocument>& document) {
  Proofs& p = proofs();
  std::lock_guard lock(p.mutex);
  if (p.proven.size() >= kMostProven || p.plain.count(path) ||
      !detail::ChangeWatch::shared().worthWatching()) {
    return;
  }
  Proof proof;
  proof.way = detail::ChangeWatch::shared().watchWay(path, false, kWayEvents, kFileEvents);
  if (!proof.way) {
    if (p.plain.size() >= kMostProven) p.plain.clear();
    p.plain.insert(path);
    return;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !(identityOf(st) == identity)) return;
  proof.forgets = forgotten;
  proof.document = document;
  p.proven.insert_or_assign(path, std::move(proof));
}

}  // namespace

const std::string* iniPath(std::u16string_view fileName, DWORD& error) {
  if (fileName.find_first_of(u"\\/:") == std::u16string_view::npos) {
    thread_local std::string inWindowsFolder;
    inWindowsFolder = config::windowsDir();
    inWindowsFolder += '/';
    inWindowsFolder += toUtf8(fileName);
    return &inWindowsFolder;
  }
  MappedName& last = lastMapped;
  const bool withFolder = !fromDriveRoot(fileName);
  // A current folder that has no name (too long, removed) is left to the mapping each time.
  const std::uint64_t folderChanges = withFolder ? detail::currentFolderChanges() : 0;
  const bool folderRead = !withFolder || folderChanges != 0;
  if (folderRead && last.known && last.withFolder == withFolder && last.name == fileName &&
      last.folderChanges == folderChanges && config::sameDriveSettings(last.settings)) {
    return &last.path;
  }
  last.known = false;
  std::string settings = config::driveSettings();
  last.path = toPosixPath(fileName);
  if (last.path.empty()) {
    error = ERROR_PATH_NOT_FOUND;
    return nullptr;
  }
  if (folderRead) {
    last.name.assign(fileName);
    last.withFolder = withFolder;
    last.folderChanges = folderChanges;
    last.settings = std::move(settings);
    last.known = true;
  }
  return &last.path;
}

namespace {

// What a file as it stands may be parsed as, looked at through its status: the thread's last
// read, the shared cache, or the file read afresh.
std::shared_ptr<const IniDocument> loadLooked(const std::string& path, std::uint64_t forgotten,
                                              Identity& identity, DWORD& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errorOf(errno);
    return nullptr;
  }
  if ((error = readable(st)) != ERROR_SUCCESS) return nullptr;
  LastRead& last = lastRead;
  identity = identityOf(st);
  if (last.document && last.forgets == forgotten && last.identity == identity &&
      last.path == path) {
    return last.document;
  }
  auto document = cached(path, identity);
  if (!document) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
      error = errorOf(errno);
      return nullptr;
    }
    std::string bytes;
    if ((error = readable(st)) != ERROR_SUCCESS ||
        (error = readAll(fd.get(), st, bytes)) != ERROR_SUCCESS) {
      return nullptr;
    }
    document = parsed(std::move(bytes));
    identity = identityOf(st);
    remember(path, identity, document);
  }
  last.path = path;
  last.identity = identity;
  last.forgets = forgotten;
  last.document = document;
  return document;
}

}  // namespace

std::shared_ptr<const IniDocument> loadIni(const std::string& path, DWORD& error) {
  const std::uint64_t forgotten = forgets.load(std::memory_order_acquire);
  if (auto document = provenIni(path, forgotten)) return document;
  Identity identity;
  auto document = loadLooked(path, forgotten, identity, error);
  if (document) proveIni(path, identity, forgotten, document);
  return document;
}

void forgetIni(const std::string& path) noexcept {
  forgets.fetch_add(1, std::memory_order_acq_rel);
  Cache& c = cache();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (const auto it = c.entries.find(path); it != c.entries.end()) {
    c.uses.erase(it->second.use);
    c.entries.erase(it);
  }
}

DWORD editIni(const std::string& requested,
              const std::function<std::string(const IniDocument&)>& edit) {
  // A link is followed, so the file it names is edited and the link stays.
  std::string path = requested;
  struct stat link {};
  if (::lstat(requested.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(requested.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  Fd fd;
  struct stat st {};
  if (DWORD error = lockFile(path, fd, st); error != ERROR_SUCCESS) return error;
  if (DWORD error = readable(st); error != ERROR_SUCCESS) return error;
  // Under the lock the file cannot change but by another program that takes no lock, which
  // its status would show: a file parsed before, unchanged since, is not read again.
  std::shared_ptr<const IniDocument> current = cached(path, identityOf(st));
  if (!current) {
    std::string bytes;
    if (DWORD error = readAll(fd.get(), st, bytes); error != ERROR_SUCCESS) return error;
    current = parsed(std::move(bytes));
  }
  std::string updated = edit(*current);
  if (updated.size() > kMaxIniSize) return ERROR_FILE_TOO_LARGE;
  if (updated == current->bytes()) {
    remember(path, identityOf(st), current);
    return ERROR_SUCCESS;
  }

  const std::size_t slash = path.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  removeStaleTemps(dir, base);
  std::string pattern = dir + "/." + base + kTempMark + "XXXXXX";
  Fd out(::mkostemp(pattern.data(), O_CLOEXEC));
  if (out.get() < 0) return errorOf(errno);
  TempFile temp(pattern);
  ::fchmod(out.get(), st.st_mode & 07777);
  if (::geteuid() == 0) {
    // Keep the owner of a file edited by root.
    if (::fchown(out.get(), st.st_uid, st.st_gid) != 0) {
      // Not fatal: the file is then root's, with its old permissions.
    }
  }
  if (!writeAll(out.get(), updated) || ::fsync(out.get()) != 0) return errorOf(errno);
  // The rename moves the new file's change time, so its status is taken once it is in place.
  Fd written(::dup(out.get()));
  if (::close(out.release()) != 0) return errorOf(errno);
  if (::rename(temp.path().c_str(), path.c_str()) != 0) return errorOf(errno);
  temp.keep();
  Fd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
  rememberWritten(path, written.get(), std::move(updated));
  return ERROR_SUCCESS;
}

std::uint64_t parseCount() noexcept {
  return parses.load(std::memory_order_relaxed);
}

}  // namespace ovwin::profile
