// Kernel reports of changes to a path and to everything that decides what the path names: an
// inotify watch on the path and on each folder on the way to it, and the mount table. The
// kernel queues each report before the call that made the change returns, and all of them
// sit behind one epoll descriptor, so that "has anything changed?" is one call that does not
// wait. Something proven of a path when its watches were in place stays proven while no
// report touches its way.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovwin::detail {

// The watches behind one proof: what was proven of the path holds while touched() is false.
class WatchedWay {
 public:
  bool touched() const noexcept { return touched_.load(std::memory_order_acquire); }

 private:
  friend class ChangeWatch;
  // A watch, and the entry of the watched folder that the way goes on through ("" for the
  // path itself, every report of which counts).
  struct Step {
    int watch;
    std::string entry;
  };
  std::vector<Step> steps_;
  mutable std::atomic<bool> touched_{false};
};

class ChangeWatch {
 public:
  // The process's watches, shared by every kind of proof: a process holds one inotify
  // instance, a resource of which each user has few, however many proofs it keeps.
  static ChangeWatch& shared();

  // Sets no watch until the process has run for settle. Watches cost the process's exit a
  // wait for the kernel (freeing them waits for a grace period, some milliseconds), which a
  // short script would never win back; a session that has run that long pays it once, a
  // small part of its time. The shared watches wait kSettle.
  static constexpr std::chrono::milliseconds kSettle{1000};
  explicit ChangeWatch(std::chrono::milliseconds settle = {}) noexcept : settle_(settle) {}
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // Puts watches on an absolute path without "." or ".." ("/a/b"), with targetEvents, and on
  // every folder on the way, from the root down, with folderEvents; null when that cannot be
  // done (a link on the way, the path not of the kind asked for, a file system whose changes
  // can happen behind the kernel's back, no watches left).
  std::shared_ptr<const WatchedWay> watchWay(const std::string& path, bool folder,
                                             std::uint32_t folderEvents,
                                             std::uint32_t targetEvents);

  // Reads what was reported since the last look and marks touched every way it concerns;
  // every way when reports were lost, the mounts changed or the process forked (a child must
  // not take its parent's reports). False when nothing was reported.
  bool look();

  // Whether watchWay may set watches now: false while the process is younger than settle,
  // and when the kernel gives none. Callers that keep what could not be watched ask first.
  bool worthWatching();
  // From now on as if the process had run long enough (for tests of what watches prove).
  void watchAtOnce() noexcept;

 private:
  // Open already, or the process has run for settle_.
  bool settled() const noexcept;
  bool open() noexcept;
  void close() noexcept;
  void loseAll() noexcept;

  std::mutex mutex_;
  std::chrono::milliseconds settle_;
  int notify_ = -1;
  int mounts_ = -1;
  int poll_ = -1;
  bool unavailable_ = false;  // the kernel gave no watches: nothing is ever watched
  std::uint64_t forks_ = 0;
  std::vector<std::weak_ptr<const WatchedWay>> ways_;
};

}  // namespace ovwin::detail
