// The watches behind the program searches' remembered listings.
#include "watched_folders.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace ovwin::detail {

namespace {

constexpr std::size_t kMostProven = 64;

// Local file systems, whose every change passes the kernel's notification hooks.
bool notifiedFileSystem(const std::string& path) {
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0) return false;
  const auto type = static_cast<std::uint32_t>(fs.f_type);
  return type == 0xEF53 || type == 0x9123683E || type == 0x01021994;  // ext2-4, btrfs, tmpfs
}

// Entries made, removed or renamed in a folder, and the folder itself removed or renamed.
constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW | IN_ONLYDIR;

struct Watches {
  int notify = -1;
  int mounts = -1;
  bool unavailable = false;  // the kernel gave no watch: folderNames alone from then on
  std::unordered_map<std::string, std::shared_ptr<const FolderNames>> proven;
  std::unordered_set<std::string> plain;  // looked at by folderNames only, until a change

  void drop() noexcept {
    if (notify >= 0) ::close(notify);
    if (mounts >= 0) ::close(mounts);
    notify = mounts = -1;
    proven.clear();
    plain.clear();
  }
  bool open() noexcept {
    if (notify >= 0) return true;
    if (unavailable) return false;
    notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (notify >= 0 && mounts >= 0) return true;
    drop();
    unavailable = true;
    return false;
  }
};

std::mutex& watchLock() {
  static auto* m = new std::mutex;
  return *m;
}

// Never destroyed: a search may run while the process exits.
Watches& watches() {
  static auto* w = new Watches;
  return *w;
}

// "/a/b/" and the like: absolute, no empty, "." or ".." component.
bool plainAbsolute(const std::string& folder) {
  if (folder.size() < 2 || folder[0] != '/') return false;
  std::size_t start = 1;
  while (start < folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    const std::string_view part(folder.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Watches the folder and every folder on the way to it, from the root down, so that any
// change that could make its path name another folder, or change its entries, is reported;
// false when a part of the way is a link, is not on a notified file system or cannot be
// watched.
bool watchWay(Watches& w, const std::string& folder) {
  std::string way = "/";
  if (::inotify_add_watch(w.notify, way.c_str(), kEntryEvents) < 0 || !notifiedFileSystem(way)) {
    return false;
  }
  std::size_t start = 1;
  while (start < folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    way = folder.substr(0, end);
    if (::inotify_add_watch(w.notify, way.c_str(), kEntryEvents) < 0) return false;
    struct stat st {};
    if (::lstat(way.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !notifiedFileSystem(way)) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

void startWatchedSearch() {
  std::lock_guard lock(watchLock());
  Watches& w = watches();
  if (w.notify < 0) return;
  pollfd p[2] = {{w.notify, POLLIN, 0}, {w.mounts, POLLPRI, 0}};
  if (::poll(p, 2, 0) != 0 || (p[0].revents | p[1].revents) != 0) w.drop();
}

FolderState watchedFolderNames(const std::string& folder,
                               std::shared_ptr<const FolderNames>& names) {
  std::lock_guard lock(watchLock());
  Watches& w = watches();
  if (const auto it = w.proven.find(folder); it != w.proven.end()) {
    names = it->second;
    return FolderState::Listed;
  }
  const FolderState state = folderNames(folder, names);
  if (state != FolderState::Listed || !plainAbsolute(folder) || w.plain.count(folder) ||
      w.proven.size() >= kMostProven) {
    return state;
  }
  if (!w.open() || !watchWay(w, folder)) {
    if (w.notify >= 0) w.plain.insert(folder);
    return state;
  }
  // The watches are in place: a listing proven current from now on stays so until they
  // report something.
  std::shared_ptr<const FolderNames> current;
  if (folderNames(folder, current) != FolderState::Listed) return state;
  w.proven.emplace(folder, current);
  names = std::move(current);
  return FolderState::Listed;
}

}  // namespace ovwin::detail
