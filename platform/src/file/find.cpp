// FindFirstFileW, FindNextFileW and FindClose. A search reads the folder's names once, in a
// stable case-insensitive order, and looks at an entry's status only when its name matches,
// so a narrow pattern over a large folder costs one read of the folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/handle_table.h"
#include "file/folder_entries.h"
#include "file_common.h"
#include "ovwin/file_pattern.h"
#include "ovwin/text.h"

using namespace ovwin::detail;

namespace {

constexpr DWORD kSymlinkReparseTag = 0xA000000Cu;

// An entry of the folder. Its names live in the search's three texts, so that reading a
// folder of many entries makes three growing texts instead of three texts an entry.
struct Entry {
  std::uint32_t name;  // its UTF-8 name, terminated, in names_
  std::uint32_t wide;  // its UTF-16 name in wides_, and the same upper-cased in keys_
  std::uint16_t wideLength;
  unsigned char type;
};

class DirectorySearch : public ovwin::HandleObject {
 public:
  DirectorySearch(std::string folder, std::u16string_view pattern, bool directoriesOnly,
                  bool namesOnly)
      : folder_(std::move(folder)),
        pattern_(pattern),
        directoriesOnly_(directoriesOnly),
        namesOnly_(namesOnly) {}
  ~DirectorySearch() override {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  bool closedByCloseHandle() const noexcept override { return false; }

  // Opens the folder; false with errno set.
  bool open() noexcept {
    fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd_ >= 0;
  }
  // Reads the folder's names; false with errno set when it cannot be read.
  bool readEntries(std::u16string_view pattern, bool driveRoot);
  // Fills data with the next entry that matches; false at the end.
  bool next(WIN32_FIND_DATAW& data);
  // The attributes of the entry that next answered last, right in the bits of wanted; false
  // when it has gone.
  bool currentAttributes(DWORD wanted, DWORD& attributes) const;
  // Whether the entry that next answered last carries every bit of mask (FILE_ATTRIBUTE_NORMAL:
  // no other bit), reading no more than settles it; false when it has gone.
  bool currentHas(DWORD mask, bool& has) const;
  // Which folder the search reads: the one its descriptor holds.
  bool folderIdentity(ovwin::FileIdentity& identity) const noexcept;

 private:
  void add(std::string_view name, std::u16string_view wide, unsigned char type);
  // Keeps the entry whose UTF-16 name is already in wides_ from wide on.
  void keep(std::string_view name, std::size_t wide, unsigned char type);
  std::u16string_view wideOf(const Entry& e) const {
    return {wides_.data() + e.wide, e.wideLength};
  }
  std::u16string_view keyOf(const Entry& e) const { return {keys_.data() + e.wide, e.wideLength}; }
  const char* nameOf(const Entry& e) const { return names_.data() + e.name; }
  bool isDots(const Entry& e) const {
    const char* n = nameOf(e);
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
  }
  // The entry's status (links followed, or the link itself when its target is missing).
  bool status(const Entry& e, unsigned mask, struct statx& sx, bool& isLink) const;
  DWORD storedOf(const Entry& e) const;
  DWORD attributesOf(const Entry& e, const struct statx& sx, bool isLink) const;
  bool fill(const Entry& entry, WIN32_FIND_DATAW& data) const;
  std::string entryPath(const Entry& entry) const;

  int fd_ = -1;  // the folder, read and then asked about its entries by name
  std::string folder_;
  ovwin::FileNamePattern pattern_;
  bool directoriesOnly_;
  bool namesOnly_;
  std::string names_;
  std::u16string wides_;
  std::u16string keys_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  // Direct once an entry had attributes to read; atomic, as reading attributes changes no
  // other state.
  mutable std::atomic<StoredRead> storedRead_{StoredRead::ListFirst};
};

void DirectorySearch::add(std::string_view name, std::u16string_view wide, unsigned char type) {
  wides_.append(wide);
  keep(name, wides_.size() - wide.size(), type);
}

void DirectorySearch::keep(std::string_view name, std::size_t wide, unsigned char type) {
  const std::size_t length = wides_.size() - wide;
  entries_.push_back(Entry{static_cast<std::uint32_t>(names_.size()),
                           static_cast<std::uint32_t>(wide), static_cast<std::uint16_t>(length),
                           type});
  names_.append(name);
  names_.push_back(0);
  keys_.resize(wides_.size());
  for (std::size_t i = wide; i < wides_.size(); ++i) {
    const char16_t c = wides_[i];
    keys_[i] = c < 0x80 ? ovwin::asciiUpper(c) : ovwin::upperUnit(c);
  }
}

bool DirectorySearch::readEntries(std::u16string_view pattern, bool driveRoot) {
  if (pattern_.exact()) {
    // One name: when it is there with this very spelling, no need to read the folder.
    const std::string name = ovwin::toUtf8(pattern);
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      add(name, pattern, DT_UNKNOWN);
      return true;
    }
  }
  if (!driveRoot) {
    for (const char* dots : {".", ".."}) {
      const std::u16string wide = ovwin::fromUtf8(dots);
      if (pattern_.matches(wide)) add(dots, wide, DT_DIR);
    }
  }
  const std::size_t first = entries_.size();
  bool reserved = false;
  const auto batch = [&](std::size_t bytes) {
    if (reserved) return;
    reserved = true;
    // Room for what the first read holds: most folders are read in one, and their texts
    // then grow without moving.
    entries_.reserve(entries_.size() + bytes / 24);
    names_.reserve(names_.size() + bytes);
    wides_.reserve(wides_.size() + bytes);
    keys_.reserve(keys_.size() + bytes);
  };
  const auto entry = [&](const FolderEntry& e) {
    // Asked for folders only: what the folder itself tells is not one is left out here.
    if (directoriesOnly_ && e.type != DT_DIR && e.type != DT_LNK && e.type != DT_UNKNOWN) {
      return true;
    }
    // The UTF-16 name goes straight to its place, and is taken back when it does not match.
    const std::size_t wide = wides_.size();
    wides_.resize(wide + e.name.size());
    char16_t* out = wides_.data() + wide;
    bool ascii = true;
    for (const char c : e.name) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        ascii = false;
        break;
      }
      *out++ = static_cast<char16_t>(c);
    }
    if (!ascii) {
      wides_.resize(wide);
      wides_.append(ovwin::fromUtf8(e.name));
    }
    if (!pattern_.matchesEverything() &&
        !pattern_.matches({wides_.data() + wide, wides_.size() - wide})) {
      wides_.resize(wide);
      return true;
    }
    keep(e.name, wide, e.type);
    return true;
  };
  if (!readFolderEntries(fd_, batch, entry)) return false;
  std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end(),
            [this](const Entry& a, const Entry& b) {
              const int byKey = keyOf(a).compare(keyOf(b));
              return byKey != 0 ? byKey < 0 : wideOf(a) < wideOf(b);
            });
  return true;
}

std::string DirectorySearch::entryPath(const Entry& entry) const {
  const std::string_view name = nameOf(entry);
  if (name == ".") return folder_;
  if (name == "..") return parentOf(folder_);
  return folder_ == "/" ? "/" + std::string(name) : folder_ + "/" + std::string(name);
}

bool DirectorySearch::status(const Entry& e, unsigned mask, struct statx& sx, bool& isLink) const {
  const char* name = nameOf(e);
  isLink = e.type == DT_LNK;
  if (e.type == DT_UNKNOWN) {
    struct statx own {};
    if (::statx(fd_, name, AT_SYMLINK_NOFOLLOW, mask, &own) != 0) return false;
    isLink = S_ISLNK(own.stx_mode);
    if (!isLink) {
      sx = own;
      return true;
    }
  }
  if (::statx(fd_, name, 0, mask, &sx) == 0) return true;
  // A link whose target is missing is listed as itself.
  return isLink && ::statx(fd_, name, AT_SYMLINK_NOFOLLOW, mask, &sx) == 0;
}

DWORD DirectorySearch::storedOf(const Entry& e) const {
  // "." and ".." are the folders their path names, read by that path as Windows reads it.
  if (isDots(e)) return storedAttributes(entryPath(e).c_str());
  bool listed = false;
  const DWORD stored = storedAttributesAt(fd_, nameOf(e), folder_,
                                          storedRead_.load(std::memory_order_relaxed), listed);
  if (listed) storedRead_.store(StoredRead::Direct, std::memory_order_relaxed);
  return stored;
}

DWORD DirectorySearch::attributesOf(const Entry& e, const struct statx& sx, bool isLink) const {
  return attributesFrom(storedOf(e), sx.stx_mode, isLink, nameOf(e));
}

bool DirectorySearch::fill(const Entry& entry, WIN32_FIND_DATAW& data) const {
  if (namesOnly_) {
    data = WIN32_FIND_DATAW{};
    bool folder = entry.type == DT_DIR;
    if (entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
      struct stat st {};
      folder = ::fstatat(fd_, nameOf(entry), &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (folder) data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    ovwin::wideCopy(data.cFileName, MAX_PATH, wideOf(entry));
    return true;
  }
  struct statx sx {};
  bool isLink = false;
  if (!status(entry, STATX_BASIC_STATS | STATX_BTIME, sx, isLink)) return false;
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = attributesOf(entry, sx, isLink);
  const auto& created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  data.ftCreationTime = toFileTime(created.tv_sec, created.tv_nsec);
  data.ftLastAccessTime = toFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  data.ftLastWriteTime = toFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  if (!S_ISDIR(sx.stx_mode)) {
    data.nFileSizeHigh = static_cast<DWORD>(sx.stx_size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(sx.stx_size & 0xFFFFFFFFu);
  }
  if (isLink) data.dwReserved0 = kSymlinkReparseTag;
  ovwin::wideCopy(data.cFileName, MAX_PATH, wideOf(entry));
  return true;
}

bool DirectorySearch::next(WIN32_FIND_DATAW& data) {
  while (next_ < entries_.size()) {
    const Entry& e = entries_[next_++];
    if (!fill(e, data)) continue;  // an entry removed since the folder was read is passed
    if (directoriesOnly_ && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    return true;
  }
  return false;
}

bool DirectorySearch::currentAttributes(DWORD wanted, DWORD& attributes) const {
  if (next_ == 0) return false;
  const Entry& e = entries_[next_ - 1];
  if (wanted & FILE_ATTRIBUTE_NORMAL) wanted = ~DWORD{0};
  // What the folder's listing tells of a file or a folder that is no link, and the two reads
  // beyond it: the mode (read-only of a file) and the stored bits (read-only of a folder).
  const bool typed = e.type == DT_REG || e.type == DT_DIR;
  const bool folder = e.type == DT_DIR;
  const bool modeNeeded = !typed || (!folder && (wanted & FILE_ATTRIBUTE_READONLY));
  const bool storedNeeded =
      (wanted & kStoredBits) || (wanted & FILE_ATTRIBUTE_READONLY && (folder || !typed));
  struct statx sx {};
  bool isLink = false;
  if (modeNeeded) {
    if (!status(e, STATX_TYPE | STATX_MODE, sx, isLink)) return false;
  } else {
    // Writable as far as anyone asked: the read-only bit of a file is not wanted here.
    sx.stx_mode = folder ? S_IFDIR | 0700 : S_IFREG | 0600;
  }
  const DWORD stored = storedNeeded ? storedOf(e) : 0;
  attributes = attributesFrom(stored, sx.stx_mode, isLink, nameOf(e));
  return true;
}

bool DirectorySearch::currentHas(DWORD mask, bool& has) const {
  if (next_ == 0) return false;
  const Entry& e = entries_[next_ - 1];
  const bool typed = e.type == DT_REG || e.type == DT_DIR;
  DWORD attributes = 0;
  if (!typed || isDots(e)) {
    if (!currentAttributes(mask, attributes)) return false;
    has = (attributes & mask) == mask;
    return true;
  }
  // A file or a folder that is no link: what its name and type settle is tested before any
  // read, then each read that can rule it out before the next.
  const bool folder = e.type == DT_DIR;
  const char* name = nameOf(e);
  const bool dotted = name[0] == '.';
  constexpr DWORD kAnyBit = kSettableBits | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_NORMAL;
  has = false;
  if (mask & FILE_ATTRIBUTE_NORMAL) {
    // Nothing else beside it: only a file that is no link, of a name without a dot, with no
    // stored bit and writable.
    if (mask != FILE_ATTRIBUTE_NORMAL || folder || dotted) return true;
    if (storedOf(e) & kStoredBits) return true;
    struct statx sx {};
    bool isLink = false;
    if (!status(e, STATX_TYPE | STATX_MODE, sx, isLink)) return false;
    has = attributesFrom(0, sx.stx_mode, isLink, name) == FILE_ATTRIBUTE_NORMAL;
    return true;
  }
  // A file's read-only bit comes from its mode; once that is read, the entry is what the read
  // found, as for its whole attributes, even when it has become a folder since the listing.
  const bool modeRead = !folder && (mask & FILE_ATTRIBUTE_READONLY);
  if ((mask & ~kAnyBit) || ((mask & FILE_ATTRIBUTE_DIRECTORY) && !folder && !modeRead)) {
    return true;
  }
  struct statx sx {};
  bool isLink = false;
  sx.stx_mode = folder ? S_IFDIR | 0700 : S_IFREG | 0600;
  if (modeRead) {
    if (!status(e, STATX_TYPE | STATX_MODE, sx, isLink)) return false;
    if (!S_ISDIR(sx.stx_mode) && (sx.stx_mode & S_IWUSR)) return true;
  }
  const bool storedNeeded = (mask & kStoredBits & ~(dotted ? FILE_ATTRIBUTE_HIDDEN : 0)) ||
                            (folder && (mask & FILE_ATTRIBUTE_READONLY));
  attributes = attributesFrom(storedNeeded ? storedOf(e) : 0, sx.stx_mode, isLink, name);
  has = (attributes & mask) == mask;
  return true;
}

bool DirectorySearch::folderIdentity(ovwin::FileIdentity& identity) const noexcept {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

void setFolderError(int err) noexcept {
  if (err == ENOENT || err == ENOTDIR) {
    SetLastError(ERROR_PATH_NOT_FOUND);
  } else {
    ovwin::setLastErrorFromErrno(err);
  }
}

}  // namespace

HANDLE FindFirstFileExW(LPCWSTR fileName, FINDEX_INFO_LEVELS infoLevel, LPVOID findFileData,
                        FINDEX_SEARCH_OPS searchOp, LPVOID searchFilter,
                        DWORD additionalFlags) noexcept {
  return guarded(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
    auto* findData = static_cast<LPWIN32_FIND_DATAW>(findFileData);
    if ((infoLevel != FindExInfoStandard && infoLevel != FindExInfoBasic &&
         infoLevel != FindExInfoNamesOnly) ||
        (infoLevel == FindExInfoNamesOnly && searchOp != FindExSearchNameMatch) ||
        (searchOp != FindExSearchNameMatch && searchOp != FindExSearchLimitToDirectories) ||
        searchFilter || (additionalFlags & ~FIND_FIRST_EX_LARGE_FETCH)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    if (!findData) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    const std::u16string_view text = ovwin::wideView(fileName);
    std::u16string folderText;
    std::u16string_view pattern;
    splitSearchText(text, folderText, pattern);
    if (text.empty()) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    ResolvedPath folder;
    if (!resolveForCall(folderText.c_str(), folder)) return INVALID_HANDLE_VALUE;
    std::string posix = folder.posix;
    while (posix.size() > 1 && posix.back() == '/')
      posix.pop_back();

    auto search = std::make_shared<DirectorySearch>(posix, pattern,
                                                    searchOp == FindExSearchLimitToDirectories,
                                                    infoLevel == FindExInfoNamesOnly);
    if (!search->open()) {
      setFolderError(errno);
      return INVALID_HANDLE_VALUE;
    }
    if (pattern.empty()) {
      // A pattern that ends in a separator names no entry.
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    if (!search->readEntries(pattern, folder.driveRoot)) {
      setFolderError(errno);
      return INVALID_HANDLE_VALUE;
    }
    if (!search->next(*findData)) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    return ovwin::addHandle(std::move(search));
  });
}

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) noexcept {
  return FindFirstFileExW(fileName, FindExInfoStandard, findData, FindExSearchNameMatch, nullptr,
                          0);
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) noexcept {
  return guarded(FALSE, [&]() -> BOOL {
    const auto search = ovwin::findHandleOf<DirectorySearch>(findFile);
    if (!search || !findData) {
      SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (search->next(*findData)) return TRUE;
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  });
}

BOOL FindClose(HANDLE findFile) noexcept {
  if (!ovwin::findHandleOf<DirectorySearch>(findFile) || !ovwin::removeHandle(findFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace ovwin {

namespace {

// Runs ask on the search of a handle: false with 6 for a handle that is no search, and with
// the error that failed sets when ask is false.
template <class Ask>
bool askSearch(HANDLE findFile, Ask ask, void (*failed)()) noexcept {
  return guarded(false, [&] {
    const auto search = findHandleOf<DirectorySearch>(findFile);
    if (!search) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    if (!ask(*search)) {
      failed();
      return false;
    }
    return true;
  });
}

void entryGone() {
  SetLastError(ERROR_FILE_NOT_FOUND);
}

}  // namespace

bool findEntryAttributes(HANDLE findFile, DWORD wanted, DWORD& attributes) noexcept {
  return askSearch(
      findFile, [&](const DirectorySearch& s) { return s.currentAttributes(wanted, attributes); },
      entryGone);
}

bool findEntryHasAttributes(HANDLE findFile, DWORD mask, bool& has) noexcept {
  return askSearch(
      findFile, [&](const DirectorySearch& s) { return s.currentHas(mask, has); }, entryGone);
}

bool findFolderIdentity(HANDLE findFile, FileIdentity& identity) noexcept {
  return askSearch(
      findFile, [&](const DirectorySearch& s) { return s.folderIdentity(identity); },
      [] { setLastErrorFromErrno(errno); });
}

}  // namespace ovwin
