// VEXT-FILE-DIR. Each level of the walk keeps its path buffers and search record in one
// heap block, so the depth of a tree never presses on the stack; the walk remembers the
// folders it is inside by device and inode, taken from each level's open search, which is
// how it sees a link back up the tree.
#include "file/dir_listing.h"

#include <algorithm>
#include <memory>
#include <new>

#include "file/current_folder.h"
#include "file/find_search.h"
#include "file/path_normal.h"
#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ov/ovut.h"
#include "ovwin/file_pattern.h"
#include "ovwin/text.h"

namespace vext {

namespace {

constexpr bool startsWithDriveRoot(const WCHAR* p) noexcept {
  return ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z')) && p[1] == u':' &&
         p[2] == u'\\';
}

struct Level {
  WCHAR search[kPathBufferSize];
  WCHAR path[kPathBufferSize];
  WCHAR found[kPathBufferSize];  // the folder's part, then the name of each match after it
  FindSearch find;
  std::vector<std::u16string> folders;  // to be entered, in the search's order
};

using Ancestors = std::vector<ovwin::FileIdentity>;

constexpr std::size_t kNoPrefix = ~std::size_t{0};

// Writes what joinPath puts before a name in folder: the folder (its first kPathMaxLength
// characters) and a separator unless it ends in one. Its length; kNoPrefix for a folder with
// a "/", whose joins joinPath makes itself.
std::size_t writePrefix(WCHAR* out, const WCHAR* folder) noexcept {
  std::size_t n = 0;
  for (; folder && n < kPathMaxLength && folder[n]; ++n) {
    if (folder[n] == u'/') return kNoPrefix;
    out[n] = folder[n];
  }
  if (n > 0 && out[n - 1] != u'\\') out[n++] = u'\\';
  return n;
}

// The text joinPath(other, folder, name) makes, with length: a name without a "/" or a
// final "\\" is copied after the prefix that writePrefix wrote in out, as joinPath would join
// it, and the others are joined in other. Null when the text would pass kPathMaxLength.
const WCHAR* joinName(WCHAR* out, std::size_t prefix, WCHAR* other, const WCHAR* folder,
                      std::u16string_view name, std::size_t& length) noexcept {
  if (prefix == kNoPrefix || name.empty() || name.back() == u'\\' ||
      name.find(u'/') != std::u16string_view::npos) {
    joinPath(other, folder, name.data());
    length = textLength(other);
    return length > 0 ? other : nullptr;
  }
  length = prefix + name.size();
  if (length > kPathMaxLength) return nullptr;
  std::copy(name.begin(), name.end(), out + prefix);
  out[length] = 0;
  return out;
}

// One search of every entry serves both steps of a level: its matches are listed in the
// search's order, and its folders are kept to be entered afterwards in that same order. The
// pattern is matched exactly as the system's search matches it, so this lists what a
// search of the pattern followed by a search of "*.*" would, reading each folder once.
// A recursive walk enters no folder it is already inside: such a one (a link back to an
// ancestor) was listed by its parent and is left at once. False when the user's break
// stopped the walk, which it looks for at every entry.
bool walk(const WCHAR* folder, const ovwin::FileNamePattern& pattern, std::uint32_t mask,
          NameSink& names, bool recursive, Ancestors& ancestors) noexcept {
  std::unique_ptr<Level> level(new (std::nothrow) Level);
  if (!level) return true;

  joinPath(level->search, folder, u"*");
  // The search reads names and the folder bit; the other attributes are read only for the
  // entries that match, and only when the mask asks for more than the folder bit.
  const bool attributesNeeded = (mask & ~std::uint32_t{FILE_ATTRIBUTE_DIRECTORY}) != 0;
  if (!level->search[0] || !level->find.start(level->search, FindSearch::Kind::NamesOnly)) {
    return true;
  }
  // The search's own folder, so that its path is not looked up a second time for this.
  ovwin::FileIdentity id;
  const bool tracked = recursive && level->find.folderIdentity(id);
  if (tracked) {
    if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) return true;
    try {
      ancestors.push_back(id);
    } catch (...) {
      return true;  // out of memory: this folder is not entered
    }
  }
  struct Leave {
    Ancestors& ancestors;
    bool tracked;
    ~Leave() {
      if (tracked) ancestors.pop_back();
    }
  } leave{ancestors, tracked};
  const std::size_t prefix = writePrefix(level->found, folder);
  do {
    if (ovedUserBreak()) return false;
    const WIN32_FIND_DATAW& entry = level->find.data();
    if (entry.cFileName[0] == u'.') continue;
    const std::u16string_view name(entry.cFileName);
    if (pattern.matches(name)) {
      bool has = (entry.dwFileAttributes & mask) == mask;
      // An entry that has gone since the folder was read is passed over.
      const bool known = !attributesNeeded || level->find.hasAttributes(mask, has);
      if (known && has) {
        std::size_t length = 0;
        const WCHAR* path = joinName(level->found, prefix, level->path, folder, name, length);
        if (path) names.add(path, length);
      }
    }
    if (recursive && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      try {
        level->folders.emplace_back(name);
      } catch (...) {
        // Out of memory: this folder is not entered.
      }
    }
  } while (level->find.next());
  level->find.close();

  for (const std::u16string& sub : level->folders) {
    joinPath(level->path, folder, sub.c_str());
    if (!level->path[0]) continue;  // its path would pass the limit: not entered
    if (!walk(level->path, pattern, mask, names, true, ancestors)) return false;
  }
  return true;
}

}  // namespace

void buildSearchPath(WCHAR* searchPath, const WCHAR* pattern, const WCHAR* root) noexcept {
  joinPath(searchPath, root, pattern);
  if (!searchPath[0] || startsWithDriveRoot(searchPath) ||
      (searchPath[0] == u'\\' && searchPath[1] == u'\\'))
    return;
  WCHAR current[kPathBufferSize];
  if (searchPath[0] == u'\\') {
    // On the current drive, as Windows reads such a path: only the drive is put before it.
    readCurrentFolder(current);
    if (current[0] == 0 || current[1] != u':') return;
    const std::size_t length = textLength(searchPath);
    if (length + 2 > kPathMaxLength) {
      searchPath[0] = 0;
      return;
    }
    std::copy_backward(searchPath, searchPath + length + 1, searchPath + length + 3);
    searchPath[0] = current[0];
    searchPath[1] = u':';
    return;
  }
  if (isRelativePath(searchPath)) {
    readCurrentFolder(current);
    joinPath(searchPath, current, searchPath);
  }
}

bool listFolder(const WCHAR* folder, const WCHAR* pattern, std::uint32_t mask, NameSink& names,
                bool recursive) noexcept {
  Ancestors ancestors;
  try {
    const ovwin::FileNamePattern compiled(ovwin::wideView(pattern));
    return walk(folder, compiled, mask, names, recursive, ancestors);
  } catch (...) {
    // Out of memory before the walk began: nothing is listed.
    return true;
  }
}

int fileDir() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* pattern = nullptr;
  if (!args.takeText(pattern) || !isTextWithText(pattern)) return reportError(7);
  std::int32_t mask = 0;
  if (args.is(kResShort)) args.takeShort(mask);
  const WCHAR* root = nullptr;
  const bool recursive = args.is(kResText);
  if (recursive) args.takeText(root);
  if (!args.atEnd()) return reportError(7);

  WCHAR searchPath[kPathBufferSize];
  buildSearchPath(searchPath, pattern, root);
  // The names go straight into the host's list as they are found: a listing of many names
  // holds them once, as LISP texts, never beside a chain of result buffers as well.
  struct HostList final : NameSink {
    bool full = false;  // the host had no memory: the answer is the empty list
    void add(const WCHAR* path, std::size_t length) noexcept override {
      if (!full && ovedRetListText(path, length) != kStatusNormal) full = true;
    }
  } list;
  if (ovedRetListBegin() != kStatusNormal) return kFuncResult;
  if (searchPath[0]) {
    try {
      const std::u16string folder = folderPart(searchPath);
      const std::u16string name = namePart(searchPath);
      if (!listFolder(folder.c_str(), name.c_str(), static_cast<std::uint32_t>(mask), list,
                      recursive)) {
        // Stopped at the user's break: what was found is dropped with the failed call.
        return reportError(47);
      }
    } catch (...) {
      // Out of memory: the list stays empty.
      ovedRetNil();
    }
  }
  return kFuncResult;
}

}  // namespace vext
