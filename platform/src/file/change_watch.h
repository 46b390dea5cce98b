// Kernel reports of changes to a path and to everything that decides what the path names: an
// inotify watch on the path and on each folder on the way to it, and the mount table. The
// kernel queues each report before the call that made the change returns, and all of them
// sit behind one epoll descriptor, so that "has anything changed?" is one call that does not
// wait. Something proven of a path when its watches were in place stays proven while no
// report touches its way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovwin::detail {

// One step of the way to a watched path: a watch, and the entry of the watched folder that
// the way goes on through ("" for the path itself, every report of which counts).
struct WatchStep {
  int watch = -1;
  std::string entry;
};

using WatchedWay = std::vector<WatchStep>;

class ChangeWatch {
 public:
  // folderEvents are watched on each folder on the way, targetEvents on the path itself.
  ChangeWatch(std::uint32_t folderEvents, std::uint32_t targetEvents) noexcept;
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // Puts watches on an absolute path without "." or ".." ("/a/b") and on every folder on the
  // way, from the root down; false when that cannot be done (a link on the way, the path not
  // of the kind asked for, a file system whose changes can happen behind the kernel's back,
  // no watches left): nothing is proven by them then.
  bool watchWay(const std::string& path, bool folder, WatchedWay& way);

  enum class News {
    Quiet,    // nothing reported since the last look
    Changes,  // reports were read: touched() says which ways they concern
    Lost,     // every watch is gone (the mounts changed, reports were dropped, the process
              // forked): nothing watched before is proven
  };
  News look();
  bool touched(const WatchedWay& way) const;

 private:
  bool open() noexcept;
  void close() noexcept;

  std::uint32_t folderEvents_;
  std::uint32_t targetEvents_;
  int notify_ = -1;
  int mounts_ = -1;
  int poll_ = -1;
  bool unavailable_ = false;  // the kernel gave no watches: nothing is ever watched
  std::uint64_t forks_ = 0;
  struct Report {
    int watch;
    std::string entry;
  };
  std::vector<Report> reports_;  // what the last look read
};

}  // namespace ovwin::detail
