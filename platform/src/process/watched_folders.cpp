// The watches behind the program searches' remembered listings.
#include "watched_folders.h"

#include <sys/inotify.h>

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "file/change_watch.h"

namespace ovwin::detail {

namespace {

constexpr std::size_t kMostProven = 64;

// Entries made, removed or renamed in a folder, and the folder itself removed or renamed.
constexpr std::uint32_t kEntryEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

struct Proven {
  std::shared_ptr<const WatchedWay> way;
  std::shared_ptr<const FolderNames> names;
};

struct Watches {
  std::unordered_map<std::string, Proven> proven;
  std::unordered_set<std::string> plain;  // looked at by folderNames only, until a change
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

}  // namespace

void startWatchedSearch() {
  std::lock_guard lock(watchLock());
  Watches& w = watches();
  if (!ChangeWatch::shared().look()) return;
  std::erase_if(w.proven, [](const auto& p) { return p.second.way->touched(); });
  w.plain.clear();
}

FolderState watchedFolderNames(const std::string& folder,
                               std::shared_ptr<const FolderNames>& names) {
  std::lock_guard lock(watchLock());
  Watches& w = watches();
  if (const auto it = w.proven.find(folder); it != w.proven.end() && !it->second.way->touched()) {
    names = it->second.names;
    return FolderState::Listed;
  }
  const FolderState state = folderNames(folder, names);
  if (state != FolderState::Listed || w.plain.count(folder) || w.proven.size() >= kMostProven ||
      !ChangeWatch::shared().worthWatching()) {
    return state;
  }
  std::string bare = folder;
  if (bare.size() > 1 && bare.back() == '/') bare.pop_back();
  Proven proof;
  proof.way = ChangeWatch::shared().watchWay(bare, true, kEntryEvents, kEntryEvents);
  if (!proof.way) {
    if (w.plain.size() >= kMostProven) w.plain.clear();
    w.plain.insert(folder);
    return state;
  }
  // The watches are in place: a listing proven current from now on stays so until they
  // report something.
  if (folderNames(folder, proof.names) != FolderState::Listed) return state;
  names = proof.names;
  w.proven.insert_or_assign(folder, std::move(proof));
  return FolderState::Listed;
}

}  // namespace ovwin::detail
