// The watches behind the listings and parsed files that are kept without a look at the disk.
#include "change_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>

namespace ovwin::detail {

namespace {

// More reports than this in one look are taken as "anything may have changed": matching
// each against every way would cost more than looking at the paths again.
constexpr std::size_t kMostReports = 1024;

// When the layer was loaded, as the process's start.
const std::chrono::steady_clock::time_point loaded = std::chrono::steady_clock::now();

// A forked child holds the same descriptors as its parent: reading reports there would take
// them from the parent, so the child drops its copies and starts again.
std::atomic<std::uint64_t> forks{0};

void countFork() {
  forks.fetch_add(1, std::memory_order_relaxed);
}

// Local file systems, changed only through this kernel, which reports every change.
bool notifiedFileSystem(const std::string& path) {
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0) return false;
  const auto type = static_cast<std::uint32_t>(fs.f_type);
  return type == 0xEF53 || type == 0x9123683E || type == 0x01021994 ||
         type == 0x58465342;  // ext2-4, btrfs, tmpfs, xfs
}

// "/a/b" and the like: absolute, no empty, "." or ".." component, no slash at the end.
bool plainAbsolute(const std::string& path) {
  if (path.size() < 2 || path[0] != '/') return false;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

ChangeWatch& ChangeWatch::shared() {
  // Never destroyed: a proof may be asked for while the process exits.
  static auto* watch = new ChangeWatch(kSettle);
  return *watch;
}

bool ChangeWatch::settled() const noexcept {
  return poll_ >= 0 || std::chrono::steady_clock::now() - loaded >= settle_;
}

bool ChangeWatch::worthWatching() {
  std::lock_guard lock(mutex_);
  return settled() && (poll_ >= 0 || !unavailable_);
}

void ChangeWatch::watchAtOnce() noexcept {
  std::lock_guard lock(mutex_);
  settle_ = {};
}

ChangeWatch::~ChangeWatch() {
  loseAll();
}

void ChangeWatch::close() noexcept {
  for (int* fd : {&notify_, &mounts_, &poll_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void ChangeWatch::loseAll() noexcept {
  close();
  for (const auto& weak : ways_) {
    if (const auto way = weak.lock()) way->touched_.store(true, std::memory_order_release);
  }
  ways_.clear();
}

bool ChangeWatch::open() noexcept {
  if (poll_ >= 0) return true;
  if (unavailable_) return false;
  static std::once_flag registered;
  std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, countFork); });
  forks_ = forks.load(std::memory_order_relaxed);
  notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  mounts_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  poll_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (notify_ >= 0 && mounts_ >= 0 && poll_ >= 0) {
    epoll_event reports{};
    reports.events = EPOLLIN;
    reports.data.fd = notify_;
    // The mount table's descriptor turns ready (priority data) at every change of the mounts.
    epoll_event table{};
    table.events = EPOLLPRI;
    table.data.fd = mounts_;
    if (::epoll_ctl(poll_, EPOLL_CTL_ADD, notify_, &reports) == 0 &&
        ::epoll_ctl(poll_, EPOLL_CTL_ADD, mounts_, &table) == 0) {
      return true;
    }
  }
  close();
  unavailable_ = true;
  return false;
}

std::shared_ptr<const WatchedWay> ChangeWatch::watchWay(const std::string& path, bool folder,
                                                        std::uint32_t folderEvents,
                                                        std::uint32_t targetEvents) {
  std::lock_guard lock(mutex_);
  if (!settled() || !open() || !plainAbsolute(path)) return nullptr;
  // Watches of one inode share one mask: each adds its events to what others asked for.
  const auto add = [&](const std::string& at, std::uint32_t events) {
    return ::inotify_add_watch(notify_, at.c_str(), events | IN_MASK_ADD | IN_DONT_FOLLOW);
  };
  auto way = std::make_shared<WatchedWay>();
  std::string prefix = "/";
  int watch = add(prefix, folderEvents | IN_ONLYDIR);
  struct stat st {};
  if (watch < 0 || ::lstat("/", &st) != 0 || !notifiedFileSystem("/")) return nullptr;
  dev_t device = st.st_dev;
  std::size_t start = 1;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    way->steps_.push_back({watch, path.substr(start, end - start)});
    // Each step is watched before it is looked at, so a change made after that look is
    // reported by its own watch or by its folder's.
    prefix.assign(path, 0, end);
    const bool asFolder = end < path.size() || folder;
    watch = add(prefix, asFolder ? folderEvents | IN_ONLYDIR : targetEvents);
    if (watch < 0 || ::lstat(prefix.c_str(), &st) != 0) return nullptr;
    if (asFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return nullptr;
    if (st.st_dev != device) {
      if (!notifiedFileSystem(prefix)) return nullptr;
      device = st.st_dev;
    }
    start = end + 1;
  }
  way->steps_.push_back({watch, {}});
  if (ways_.size() >= 256) std::erase_if(ways_, [](const auto& w) { return w.expired(); });
  ways_.push_back(way);
  return way;
}

bool ChangeWatch::look() {
  std::lock_guard lock(mutex_);
  if (poll_ < 0) return false;  // nothing is watched
  if (forks_ != forks.load(std::memory_order_relaxed)) {
    loseAll();
    return true;
  }
  epoll_event ready[2];
  int n;
  do {
    n = ::epoll_wait(poll_, ready, 2, 0);
  } while (n < 0 && errno == EINTR);
  if (n == 0) return false;
  bool lost = n < 0;
  for (int i = 0; i < n; ++i)
    lost = lost || ready[i].data.fd == mounts_;
  if (lost) {
    loseAll();
    return true;
  }
  struct Report {
    int watch;
    std::string entry;
  };
  std::vector<Report> reports;
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(notify_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) break;
    if (got <= 0) {
      loseAll();
      return true;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if ((event->mask & IN_Q_OVERFLOW) || reports.size() >= kMostReports) {
        loseAll();
        return true;
      }
      const std::size_t length = event->len ? ::strnlen(event->name, event->len) : 0;
      reports.push_back({event->wd, std::string(event->name, length)});
    }
  }
  if (reports.empty()) return false;
  const auto concerns = [&](const WatchedWay& way) {
    for (const Report& report : reports) {
      for (const WatchedWay::Step& step : way.steps_) {
        if (report.watch == step.watch &&
            (report.entry.empty() || step.entry.empty() || report.entry == step.entry)) {
          return true;
        }
      }
    }
    return false;
  };
  // A way once touched stays so, and is no longer looked after.
  std::erase_if(ways_, [&](const std::weak_ptr<const WatchedWay>& weak) {
    const auto way = weak.lock();
    if (!way) return true;
    if (concerns(*way)) way->touched_.store(true, std::memory_order_release);
    return way->touched();
  });
  return true;
}

}  // namespace ovwin::detail
