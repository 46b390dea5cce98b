// The remembered folder listings of the program searches, and the proof that one is current.
#include "folder_names.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "file/folder_entries.h"
#include "ovwin/text.h"

namespace ovwin::detail {

namespace {

// Longer than the coarsest timestamp of the file systems below and than any lag of the clock
// that stamps a change behind the one read here.
constexpr std::int64_t kSettledNanoseconds = 2'000'000'000;
constexpr std::size_t kMostFolders = 64;
constexpr std::size_t kMostNames = 1 << 16;

// File systems whose folders take new modification and change times on every change of their
// entries, made here or by any other process of the machine. Remote and user-space ones can
// change behind the kernel's back, so they are always looked at name by name.
constexpr std::uint32_t kExt = 0xEF53;
constexpr std::uint32_t kBtrfs = 0x9123683E;
constexpr std::uint32_t kTmpfs = 0x01021994;
constexpr std::uint32_t kOverlay = 0x794C7630;
constexpr int kCaseFoldFlag = 0x40000000;

// Times in nanoseconds since the epoch.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool operator==(const Stamp& o) const noexcept {
    return device == o.device && inode == o.inode && modified == o.modified && changed == o.changed;
  }
};

template <class Time>
std::int64_t nanoseconds(const Time& t) noexcept {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

Stamp stampOf(const struct stat& st) noexcept {
  return {st.st_dev, st.st_ino, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

std::int64_t wallClockNow() noexcept {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A listing read now could miss a change made in the same tick as the folder's last one.
bool settled(const Stamp& stamp, std::int64_t now) noexcept {
  return std::max(stamp.modified, stamp.changed) + kSettledNanoseconds < now;
}

struct Remembered {
  std::string folder;
  Stamp stamp;
  std::shared_ptr<const FolderNames> names;  // null: this folder is not listed (see read)
};

std::mutex& cacheLock() {
  static auto* m = new std::mutex;
  return *m;
}

// Never destroyed: a search may run while the process exits.
std::vector<Remembered>& cache() {
  static auto* c = new std::vector<Remembered>;
  return *c;
}

// Names compare here byte for byte and without case by upperUnit: a folder that folds case
// itself would find names that neither comparison sees.
bool comparesNamesExactly(int fd, std::uint32_t type) noexcept {
  if (type != kExt && type != kBtrfs && type != kTmpfs && type != kOverlay) return false;
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) return (flags & kCaseFoldFlag) == 0;
  // A tmpfs without the flags call predates its case folding.
  return type == kTmpfs && errno == ENOTTY;
}

// The folder's names, or null when it cannot be listed, is not the folder that was stamped,
// is on a file system that does not qualify, or holds too many names to keep.
std::shared_ptr<const FolderNames> read(const std::string& folder, const Stamp& stamp) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  struct statfs fs {};
  if (::fstat(fd, &st) != 0 || !(stampOf(st) == stamp) || ::fstatfs(fd, &fs) != 0 ||
      !comparesNamesExactly(fd, static_cast<std::uint32_t>(fs.f_type))) {
    return nullptr;
  }
  auto names = std::make_shared<FolderNames>();
  bool tooMany = false;
  const bool listed = readFolderEntries(
      fd, [](std::size_t) {},
      [&](const FolderEntry& e) {
        if (names->names.size() >= kMostNames) {
          tooMany = true;
          return false;
        }
        names->names.emplace(e.name);
        std::u16string key = fromUtf8(e.name);
        for (char16_t& c : key)
          c = upperUnit(c);
        names->keys.insert(std::move(key));
        return true;
      });
  return listed && !tooMany ? names : nullptr;
}

}  // namespace

FolderState folderNames(const std::string& folder, std::shared_ptr<const FolderNames>& names) {
  const std::int64_t now = wallClockNow();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    // What makes the folder's own lookup fail makes every lookup below it fail as well.
    const int err = errno;
    const bool proven =
        err == ENOENT || err == ENOTDIR || err == EACCES || err == ELOOP || err == ENAMETOOLONG;
    return proven ? FolderState::Missing : FolderState::Unknown;
  }
  if (!S_ISDIR(st.st_mode)) return FolderState::Missing;
  const Stamp stamp = stampOf(st);

  std::lock_guard lock(cacheLock());
  auto& remembered = cache();
  auto it = std::find_if(remembered.begin(), remembered.end(),
                         [&](const Remembered& r) { return r.folder == folder; });
  if (it != remembered.end() && it->stamp == stamp) {
    if (!it->names) return FolderState::Unknown;
    names = it->names;
    return FolderState::Listed;
  }
  if (!settled(stamp, now)) {
    // Too fresh to prove anything by; a later search reads it once it has settled.
    if (it != remembered.end()) remembered.erase(it);
    return FolderState::Unknown;
  }
  std::shared_ptr<const FolderNames> fresh = read(folder, stamp);
  if (it == remembered.end()) {
    if (remembered.size() >= kMostFolders) remembered.erase(remembered.begin());
    remembered.push_back({folder, stamp, nullptr});
    it = remembered.end() - 1;
  }
  it->stamp = stamp;
  it->names = fresh;
  if (!fresh) return FolderState::Unknown;
  names = std::move(fresh);
  return FolderState::Listed;
}

}  // namespace ovwin::detail
