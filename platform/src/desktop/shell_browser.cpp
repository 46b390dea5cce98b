// The shell's folder browser: its window and messages, the name space of drives and folders
// it walks, the item lists of folders, and the shell's allocator.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "core/boundary.h"
#include "driver.h"
#include "ovwin/error.h"
#include "ovwin/path.h"
#include "ovwin/shell.h"
#include "ovwin/text.h"
#include "window_table.h"

namespace ovwin::desktop::detail {

namespace {

// Written at the start of each item that makeList builds, so that pathOfList can tell these lists
// from others before it reads a path out of them.
constexpr char kItemMark[4] = {'O', 'V', 'F', 'S'};

// Each block is preceded by one max_align_t that holds its size for GetSize. A whole max_align_t
// is used, not just a size_t, so that the address handed out keeps malloc's alignment.
class ShellAllocator final : public IMalloc {
 public:
  // The counts are fixed because the one allocator is not destroyed: an extra or a missing Release
  // changes nothing.
  ULONG AddRef() noexcept override { return 1; }
  ULONG Release() noexcept override { return 1; }
  void* Alloc(std::size_t size) noexcept override {
    auto* block = static_cast<std::max_align_t*>(std::malloc(sizeof(std::max_align_t) + size));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    return block + 1;
  }
  void* Realloc(void* old, std::size_t size) noexcept override {
    if (!old) return Alloc(size);
    // The caller's address is one header past the start of the real block, so it must step back
    // before realloc or free sees it.
    auto* block = static_cast<std::max_align_t*>(old) - 1;
    auto* grown =
        static_cast<std::max_align_t*>(std::realloc(block, sizeof(std::max_align_t) + size));
    // As with realloc, the old block is still valid after a failure and still belongs to the
    // caller.
    if (!grown) return nullptr;
    // realloc has carried over the header with the old size, so it is written anew.
    std::memcpy(grown, &size, sizeof size);
    return grown + 1;
  }
  void Free(void* block) noexcept override {
    if (block) std::free(static_cast<std::max_align_t*>(block) - 1);
  }
  std::size_t GetSize(void* block) noexcept override {
    if (!block) return 0;
    std::size_t size = 0;
    std::memcpy(&size, static_cast<std::max_align_t*>(block) - 1, sizeof size);
    return size;
  }
};

ShellAllocator& allocator() {
  static ShellAllocator* a = new ShellAllocator;  // one for the process, used until exit
  return *a;
}

// The item list of a folder's POSIX path; the empty list for the top.
PIDLIST_ABSOLUTE makeList(const std::string& posix) noexcept {
  // An item is its size in two bytes, the mark, the path and a zero byte. For "/tmp" that is 2 + 4
  // + 4 + 1 = 11, and two more bytes end the list, so 13 are allocated.
  const std::size_t itemSize = posix.empty() ? 0 : 2 + sizeof kItemMark + posix.size() + 1;
  // The size field has 16 bits, so a longer path cannot be stored and gives no list.
  if (itemSize > 0xFFFF) return nullptr;
  auto* bytes = static_cast<BYTE*>(allocator().Alloc(itemSize + 2));
  if (!bytes) return nullptr;
  // The zero fill supplies the path's closing zero and the zero size that ends the list; for the
  // top, that zero size is the whole list.
  std::memset(bytes, 0, itemSize + 2);
  if (itemSize) {
    const auto cb = static_cast<USHORT>(itemSize);
    std::memcpy(bytes, &cb, 2);
    std::memcpy(bytes + 2, kItemMark, sizeof kItemMark);
    std::memcpy(bytes + 2 + sizeof kItemMark, posix.data(), posix.size());
  }
  return reinterpret_cast<PIDLIST_ABSOLUTE>(bytes);
}

// The POSIX path an item list names: empty for the top; nothing for a list that is not ours.
std::optional<std::string> pathOfList(PCIDLIST_ABSOLUTE list) noexcept {
  if (!list) return std::nullopt;
  const auto* bytes = reinterpret_cast<const BYTE*>(list);
  USHORT cb = 0;
  std::memcpy(&cb, bytes, 2);
  if (cb == 0) return std::string();
  // The size is tested first, so the mark is compared only in an item long enough to hold it and
  // the closing zero.
  if (cb < 2 + sizeof kItemMark + 1 || std::memcmp(bytes + 2, kItemMark, sizeof kItemMark) != 0)
    return std::nullopt;
  const char* text = reinterpret_cast<const char*>(bytes + 2 + sizeof kItemMark);
  // The reverse of makeList's sum: an item of 11 bytes holds a path of 4, and text[4] must be its
  // closing zero.
  const std::size_t size = cb - 2 - sizeof kItemMark - 1;
  if (text[size] != 0) return std::nullopt;
  return std::string(text, size);
}

bool isFolder(const std::string& posix) {
  // stat follows symbolic links, so a link to a folder counts as a folder.
  struct stat st {};
  return !posix.empty() && ::stat(posix.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Works on the text alone and resolves no links. Trailing slashes go because within and the tests
// against selection_ compare strings: "/a/b/../c/" becomes "/a/c", while "/" stays.
std::string normal(const std::string& posix) {
  std::string p = std::filesystem::path(posix).lexically_normal().string();
  while (p.size() > 1 && p.back() == '/')
    p.pop_back();
  return p;
}

// Whether path is base or below it.
bool within(const std::string& path, const std::string& base) {
  if (base.empty() || base == "/") return true;
  // The slash after the prefix keeps siblings apart: "/home/ab" starts with "/home/a" but is not
  // below it.
  return path == base || (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
                          path[base.size()] == '/');
}

struct Drive {
  std::u16string name;  // "Z:"
  std::string root;
};

// Tries the letters A to Z and keeps those whose path leads to an existing folder, so the list
// follows the file system at the time of the call.
std::vector<Drive> drives() {
  std::vector<Drive> out;
  for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
    const std::u16string name{letter, u':'};
    std::string root = ovwin::toPosixPath(name + u"\\");
    if (root.empty() || !isFolder(root)) continue;
    out.push_back({name, normal(root)});
  }
  return out;
}

LRESULT browserProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

class Browser final : public FolderBrowser {
 public:
  explicit Browser(const BROWSEINFOW& info) : info_(info) {
    // A root that is not one of our lists, or names no folder, leaves root_ empty, which means the
    // browser may go anywhere.
    if (info.pidlRoot) {
      const auto root = pathOfList(info.pidlRoot);
      if (root && isFolder(*root)) root_ = normal(*root);
    }
    selection_ = root_;
    prompt_ = info.lpszTitle ? info.lpszTitle : u"";
  }

  bool open() {
    Window w;
    w.kind = WindowKind::Browser;
    w.className = u"OvFolderBrowser";
    w.text = u"Browse For Folder";
    // An owner handle that no longer names a window is dropped, and the browser opens without an
    // owner.
    w.owner = info_.hwndOwner && windowExists(info_.hwndOwner) ? info_.hwndOwner : nullptr;
    w.visible = true;
    const RECT screen = ovwin::desktop::screenRect();
    // A box of 320 by 400 in the middle: on a screen of 1920 by 1080 its corners are 800, 340 and
    // 1120, 740.
    w.rect = RECT{screen.right / 2 - 160, screen.bottom / 2 - 200, screen.right / 2 + 160,
                  screen.bottom / 2 + 200};
    w.procedure = browserProcedure;
    // The window procedure finds its browser through this pointer, so the Browser must not move or
    // go away before close().
    w.userData = reinterpret_cast<LONG_PTR>(this);
    window_ = addWindow(std::move(w));
    return window_ != nullptr;
  }
  void close() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
  }

  void callback(UINT event, LPARAM parameter) {
    if (info_.lpfn) info_.lpfn(window_, event, parameter, info_.lParam);
  }
  void selectionChanged() {
    // Cleared before the callback runs, so that a BFFM_ENABLEOK sent from inside the callback
    // holds for the new folder. After the callback it would wipe the host's choice.
    okOverride_.reset();
    PIDLIST_ABSOLUTE list = makeList(selection_);
    callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    // The list passed to the callback is freed as soon as it returns, so the host must copy what
    // it wants to keep. A list that could not be made is null, which Free ignores.
    allocator().Free(list);
  }

  HWND window() const override { return window_; }
  // Read from the window, not from a stored copy, so a title the host has changed is the one
  // shown.
  std::u16string caption() const override {
    auto text = withWindow(window_, [](Window& w) { return w.text; });
    return text ? *text : std::u16string();
  }
  std::u16string prompt() const override { return prompt_; }
  UINT flags() const override { return info_.ulFlags; }
  std::string selection() const override { return selection_; }
  std::u16string selectionName() const override {
    return selection_.empty() ? std::u16string(u"Computer") : ovwin::toWindowsPath(selection_);
  }
  bool select(const std::string& posixPath) override {
    std::string path = posixPath.empty() ? std::string() : normal(posixPath);
    if (path.empty()) {
      if (!root_.empty()) return false;
    } else if (!isFolder(path) || !within(path, root_)) {
      return false;
    }
    // The host hears only of a real change. selection_ is set before the callback because the
    // callback may select again; a callback that asks for the current folder then stops here.
    // After select returns, the selection may therefore differ from the path passed in.
    if (path != selection_) {
      selection_ = path;
      selectionChanged();
    }
    return true;
  }
  std::vector<FolderEntry> children() const override {
    std::vector<FolderEntry> out;
    if (selection_.empty()) {
      for (const Drive& d : drives())
        out.push_back({d.name, d.root});
      return out;
    }
    DIR* dir = ::opendir(selection_.c_str());
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      // Dot names are hidden, and the browser does not show hidden folders.
      if (name.empty() || name[0] == '.') continue;
      const std::string path = selection_ == "/" ? "/" + name : selection_ + "/" + name;
      if (isFolder(path)) out.push_back({ovwin::fromUtf8(name), path});
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) {
      // Names that differ only in case, such as "Src" and "src", compare equal without case, so
      // the exact comparison settles their order.
      const int c = ovwin::compareNoCase(a.name, b.name);
      return c != 0 ? c < 0 : a.name < b.name;
    });
    return out;
  }
  std::optional<std::string> parentOfSelection() const override {
    if (selection_.empty() || selection_ == root_) return std::nullopt;
    // Drive roots are looked up before the parent path is taken, so a drive rooted at "/mnt/c"
    // goes up to the list of drives and not to "/mnt".
    for (const Drive& d : drives()) {
      if (d.root == selection_) return std::string();  // a drive's parent is the top
    }
    if (selection_ == "/") return std::string();
    const std::string parent = std::filesystem::path(selection_).parent_path().string();
    return parent.empty() ? std::string("/") : parent;
  }
  bool okEnabled() const override {
    // The host's last BFFM_ENABLEOK outweighs the flags until the selection changes. Without it,
    // the two flags ask for a real folder, which the top is not.
    if (okOverride_) return *okOverride_;
    if (info_.ulFlags & (BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS)) return !selection_.empty();
    return true;
  }

  void enableOk(bool on) { okOverride_ = on; }

 private:
  BROWSEINFOW info_;
  std::string root_;
  std::string selection_;
  std::u16string prompt_;
  std::optional<bool> okOverride_;
  HWND window_ = nullptr;
};

LRESULT browserProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return ovwin::detail::guardedQuietly(LRESULT{0}, [&]() -> LRESULT {
    // The pointer is copied out first, so that select and the host callback it can trigger run
    // after withWindow has returned.
    auto data = withWindow(window, [](Window& w) { return w.userData; });
    auto* browser = data ? reinterpret_cast<Browser*>(*data) : nullptr;
    if (!browser) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
      case BFFM_SETSELECTIONW:
      case BFFM_SETEXPANDED: {
        std::optional<std::string> path;
        // A nonzero wParam says that lParam is a path text, zero that it is an item list.
        // Expanding a folder is handled as selecting it.
        if (wParam) {
          const std::u16string_view text = ovwin::wideView(reinterpret_cast<LPCWSTR>(lParam));
          if (!text.empty()) path = ovwin::toPosixPath(text);
        } else {
          path = pathOfList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam));
        }
        // A path that names no folder leaves the selection as it was.
        if (path && !path->empty()) browser->select(*path);
        return 0;
      }
      case BFFM_SETSELECTIONA: {
        if (wParam && lParam) {
          const std::string path =
              ovwin::toPosixPath(ovwin::fromUtf8(reinterpret_cast<const char*>(lParam)));
          if (!path.empty()) browser->select(path);
        }
        return 0;
      }
      case BFFM_ENABLEOK:
        browser->enableOk(lParam != 0);
        return 0;
      case BFFM_SETSTATUSTEXTW:
      case BFFM_SETOKTEXT:
        return 0;
      default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
  });
}

}  // namespace

}  // namespace ovwin::desktop::detail

using namespace ovwin::desktop::detail;

HRESULT SHGetMalloc(IMalloc** out) noexcept {
  if (!out) return E_INVALIDARG;
  *out = &allocator();
  (*out)->AddRef();
  return S_OK;
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info) noexcept {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return ovwin::detail::guarded(PIDLIST_ABSOLUTE{nullptr}, [&]() -> PIDLIST_ABSOLUTE {
    Browser browser(*info);
    if (!browser.open()) return nullptr;
    // The window must be open by now, as the callback receives its handle. The host may set a
    // selection during BFFM_INITIALIZED, and the call that follows reports whichever selection
    // then stands.
    browser.callback(BFFM_INITIALIZED, 0);
    browser.selectionChanged();
    auto driver = currentDriver();
    // OK is tested once more after the driver's answer, so a folder for which it is disabled is
    // not returned whatever the driver says.
    const bool chosen = driver && driver->browseForFolder(browser) && browser.okEnabled();
    PIDLIST_ABSOLUTE list = nullptr;
    if (chosen) {
      // The list belongs to the caller, who frees it with ILFree or through the allocator from
      // SHGetMalloc.
      list = makeList(browser.selection());
      if (info->pszDisplayName) {
        const std::string sel = browser.selection();
        // The display name is the last part of the path: "/home/work" gives "work". "/" has no
        // last part and the top has no path, so both get fixed names. The host's buffer must hold
        // MAX_PATH units.
        std::u16string name = sel.empty() ? std::u16string(u"Computer")
                              : sel == "/"
                                  ? std::u16string(u"Z:")
                                  : ovwin::fromUtf8(std::filesystem::path(sel).filename().string());
        ovwin::wideCopy(info->pszDisplayName, MAX_PATH, name);
      }
    }
    browser.close();
    return list;
  });
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) noexcept {
  if (!path) return FALSE;
  // Emptied before anything can fail, so the caller finds an empty string after FALSE. The top of
  // the name space has no path and also gives FALSE.
  path[0] = 0;
  return ovwin::detail::guardedQuietly(FALSE, [&]() -> BOOL {
    const auto posix = pathOfList(list);
    if (!posix || posix->empty()) return FALSE;
    const std::u16string windows = ovwin::toWindowsPath(*posix);
    // A path of MAX_PATH units would leave no room for the closing zero, so the longest accepted
    // is one shorter.
    if (windows.empty() || windows.size() >= MAX_PATH) return FALSE;
    ovwin::wideCopy(path, MAX_PATH, windows);
    return TRUE;
  });
}

PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path) noexcept {
  return ovwin::detail::guardedQuietly(PIDLIST_ABSOLUTE{nullptr}, [&]() -> PIDLIST_ABSOLUTE {
    const std::string posix = ovwin::toPosixPath(ovwin::wideView(path));
    // A path that is not an existing folder gives no list; the others are normalised first, so a
    // trailing slash makes no difference to the list.
    if (!isFolder(posix)) return nullptr;
    return makeList(normal(posix));
  });
}

void ILFree(PIDLIST_ABSOLUTE list) noexcept {
  allocator().Free(list);
}
