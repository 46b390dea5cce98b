// FindFirstFileW, FindNextFileW and FindClose. A search reads the folder's names once, in a
// stable case-insensitive order, and looks at an entry's status only when its name matches,
// so a narrow pattern over a large folder costs one read of the folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/handle_table.h"
#include "file_common.h"
#include "ovwin/file_pattern.h"
#include "ovwin/text.h"

using namespace ovwin::detail;

namespace {

constexpr DWORD kSymlinkReparseTag = 0xA000000Cu;

constexpr bool isSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

// A record as getdents64 writes it.
struct LinuxDirent {
  std::uint64_t inode;
  std::int64_t offset;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

struct Entry {
  std::string name;
  std::u16string wide;
  std::u16string key;  // upper-cased, for the order
  unsigned char type = DT_UNKNOWN;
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

 private:
  bool fill(const Entry& entry, WIN32_FIND_DATAW& data) const;
  std::string entryPath(const Entry& entry) const;

  int fd_ = -1;  // the folder, read and then asked about its entries by name
  std::string folder_;
  ovwin::FileNamePattern pattern_;
  bool directoriesOnly_;
  bool namesOnly_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
};

bool DirectorySearch::readEntries(std::u16string_view pattern, bool driveRoot) {
  if (pattern_.exact()) {
    // One name: when it is there with this very spelling, no need to read the folder.
    const std::string name = ovwin::toUtf8(pattern);
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entries_.push_back({name, std::u16string(pattern), {}, DT_UNKNOWN});
      return true;
    }
  }
  std::vector<Entry> found;
  // The folder is read with getdents64 itself: a directory stream would add two calls to
  // every search for what the descriptor already is.
  alignas(8) char buffer[32768];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd_, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    for (long at = 0; at < n;) {
      const auto* d = reinterpret_cast<const LinuxDirent*>(buffer + at);
      at += d->reclen;
      const std::string_view name = d->name;
      if (name == "." || name == "..") continue;
      // Asked for folders only: what the folder itself tells is not one is left out here.
      if (directoriesOnly_ && d->type != DT_DIR && d->type != DT_LNK && d->type != DT_UNKNOWN) {
        continue;
      }
      Entry e;
      e.wide = ovwin::fromUtf8(name);
      if (!pattern_.matchesEverything() && !pattern_.matches(e.wide)) continue;
      e.name = name;
      e.key.reserve(e.wide.size());
      for (char16_t c : e.wide)
        e.key.push_back(ovwin::upperUnit(c));
      e.type = d->type;
      found.push_back(std::move(e));
    }
  }
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.wide < b.wide;
  });
  if (!driveRoot) {
    for (const char* dots : {".", ".."}) {
      const std::u16string wide = ovwin::fromUtf8(dots);
      if (pattern_.matches(wide)) entries_.push_back({dots, wide, {}, DT_DIR});
    }
  }
  for (Entry& e : found)
    entries_.push_back(std::move(e));
  return true;
}

std::string DirectorySearch::entryPath(const Entry& entry) const {
  if (entry.name == ".") return folder_;
  if (entry.name == "..") return parentOf(folder_);
  return folder_ == "/" ? "/" + entry.name : folder_ + "/" + entry.name;
}

bool DirectorySearch::fill(const Entry& entry, WIN32_FIND_DATAW& data) const {
  if (namesOnly_) {
    data = WIN32_FIND_DATAW{};
    bool folder = entry.type == DT_DIR;
    if (entry.type == DT_LNK || entry.type == DT_UNKNOWN) {
      struct stat st {};
      folder = ::fstatat(fd_, entry.name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    if (folder) data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    ovwin::wideCopy(data.cFileName, MAX_PATH, entry.wide);
    return true;
  }
  struct statx own {};
  const char* name = entry.name.c_str();
  const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  bool isLink = entry.type == DT_LNK;
  if (entry.type == DT_UNKNOWN) {
    if (::statx(fd_, name, AT_SYMLINK_NOFOLLOW, mask, &own) != 0) return false;
    isLink = S_ISLNK(own.stx_mode);
  }
  struct statx sx {};
  if (::statx(fd_, name, 0, mask, &sx) != 0) {
    // A link whose target is missing is listed as itself.
    if (!isLink || ::statx(fd_, name, AT_SYMLINK_NOFOLLOW, mask, &sx) != 0) return false;
  }
  struct stat st {};
  st.st_mode = sx.stx_mode;
  const std::string path = entryPath(entry);
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = attributesOf(path.c_str(), st, isLink, entry.name);
  const auto& created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  data.ftCreationTime = toFileTime(created.tv_sec, created.tv_nsec);
  data.ftLastAccessTime = toFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  data.ftLastWriteTime = toFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  if (!S_ISDIR(sx.stx_mode)) {
    data.nFileSizeHigh = static_cast<DWORD>(sx.stx_size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(sx.stx_size & 0xFFFFFFFFu);
  }
  if (isLink) data.dwReserved0 = kSymlinkReparseTag;
  ovwin::wideCopy(data.cFileName, MAX_PATH, entry.wide);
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
    std::size_t split = std::u16string_view::npos;
    for (std::size_t i = text.size(); i-- > 0;) {
      if (isSeparator(text[i])) {
        split = i;
        break;
      }
    }
    std::u16string folderText;
    std::u16string_view pattern;
    if (split != std::u16string_view::npos) {
      folderText = text.substr(0, split + 1);
      pattern = text.substr(split + 1);
    } else if (text.size() >= 2 && text[1] == u':') {
      folderText = text.substr(0, 2);
      pattern = text.substr(2);
    } else {
      folderText = u".";
      pattern = text;
    }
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
