// The shell's folder browser: its callback and messages, the selection a start folder gives,
// where OK can be pressed, the item lists it answers and their paths, and the allocator.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "ovwin/path.h"
#include "ovwin/shell.h"
#include "ovwin/text.h"

namespace {

using namespace desktoptest;

struct Seen {
  std::vector<UINT> events;
  std::vector<std::u16string> selections;  // the path of each BFFM_SELCHANGED
  const char16_t* select = nullptr;        // sent at BFFM_INITIALIZED
  const char16_t* title = nullptr;
};

int callback(HWND browser, UINT event, LPARAM parameter, LPARAM data) {
  auto* seen = reinterpret_cast<Seen*>(data);
  seen->events.push_back(event);
  if (event == BFFM_INITIALIZED) {
    if (seen->select)
      SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(seen->select));
    if (seen->title) SendMessageW(browser, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(seen->title));
  } else if (event == BFFM_SELCHANGED) {
    WCHAR path[MAX_PATH];
    SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(parameter), path);
    seen->selections.emplace_back(path);
  }
  return 0;
}

class ShellBrowser : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    folder_ = test::scratchBase() + "/browse";
    ::mkdir(folder_.c_str(), 0700);
    ::mkdir((folder_ + "/inner").c_str(), 0700);
    win_ = ovwin::toWindowsPath(folder_);
  }
  // Runs the browser; the chosen folder's path, or "<none>".
  std::u16string browse(Seen& seen, UINT flags, PCIDLIST_ABSOLUTE root = nullptr) {
    WCHAR name[MAX_PATH] = u"unchanged";
    BROWSEINFOW info{};
    info.hwndOwner = desktop::mainWindow();
    info.pidlRoot = root;
    info.pszDisplayName = name;
    info.lpszTitle = u"Where?";
    info.ulFlags = flags;
    info.lpfn = callback;
    info.lParam = reinterpret_cast<LPARAM>(&seen);
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    displayName_ = name;
    if (!item) return u"<none>";
    WCHAR path[MAX_PATH];
    const BOOL ok = SHGetPathFromIDListW(item, path);
    IMalloc* allocator = nullptr;
    EXPECT_EQ(SHGetMalloc(&allocator), S_OK);
    allocator->Free(item);
    allocator->Release();
    return ok ? std::u16string(path) : u"<no path>";
  }
  std::string folder_;
  std::u16string win_;
  std::u16string displayName_;
};

TEST_F(ShellBrowser, TheCallbackSelectsTheStartFolderAndSetsTheTitle) {
  Seen seen;
  seen.select = win_.c_str();
  seen.title = u"Pick one";
  answer("ok");
  EXPECT_EQ(browse(seen, BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS), win_);
  // Initialized once, then a selection change for the start folder and one for the
  // browser's first selection.
  ASSERT_GE(seen.events.size(), 2u);
  EXPECT_EQ(seen.events[0], BFFM_INITIALIZED);
  EXPECT_EQ(std::count(seen.events.begin(), seen.events.end(), BFFM_INITIALIZED), 1);
  EXPECT_EQ(seen.selections.back(), win_);
  EXPECT_EQ(displayName_, u"browse");
  const desktop::Shown e = last(u"folder-browser");
  EXPECT_EQ(e.text, u"Where?");
  EXPECT_EQ(e.detail(u"caption"), u"Pick one");
  EXPECT_EQ(e.detail(u"start"), win_);
  EXPECT_EQ(e.detail(u"flags"), u"9");
  EXPECT_TRUE(desktop::windows().empty());  // the browser's window went with it
}

TEST_F(ShellBrowser, AStartFolderThatIsNoFolderLeavesTheTop) {
  for (const char16_t* start : {u"", u"Z:\\no\\such\\folder", u"Q:\\unmapped"}) {
    Seen seen;
    seen.select = start;
    answer("ok\ncancel");
    // OK cannot be pressed on the top with only file-system folders allowed.
    EXPECT_EQ(browse(seen, BIF_RETURNONLYFSDIRS), u"<none>");
    EXPECT_EQ(last(u"folder-browser").detail(u"start"), u"Computer");
    EXPECT_EQ(last(u"answer-refused").text, u"ok");
    EXPECT_EQ(displayName_, u"unchanged");
  }
  // Without the flag the top can be chosen, and it has no path.
  Seen seen;
  answer("ok");
  EXPECT_EQ(browse(seen, 0), u"<no path>");
  EXPECT_EQ(displayName_, u"Computer");
}

TEST_F(ShellBrowser, ARootKeepsTheBrowserBelowIt) {
  PIDLIST_ABSOLUTE root = ILCreateFromPathW(win_.c_str());
  ASSERT_NE(root, nullptr);
  Seen seen;
  answer("folder /\nfolder " + folder_ + "/inner");
  EXPECT_EQ(browse(seen, BIF_RETURNONLYFSDIRS, root), win_ + u"\\inner");
  EXPECT_EQ(last(u"answer-refused").text, u"folder /");
  ILFree(root);
  EXPECT_EQ(ILCreateFromPathW(u"Z:\\no\\such\\folder"), nullptr);
}

TEST_F(ShellBrowser, PathsOfItemLists) {
  WCHAR path[MAX_PATH] = u"x";
  EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));
  EXPECT_EQ(path[0], 0);
  // A path of MAX_PATH characters or more does not fit the buffer.
  std::string deep = folder_;
  while (deep.size() < MAX_PATH + 10) {
    deep += "/" + std::string(40, 'd');
    ::mkdir(deep.c_str(), 0700);
  }
  PIDLIST_ABSOLUTE item = ILCreateFromPathW(ovwin::toWindowsPath(deep).c_str());
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(SHGetPathFromIDListW(item, path));
  IMalloc* allocator = nullptr;
  ASSERT_EQ(SHGetMalloc(&allocator), S_OK);
  EXPECT_GT(allocator->GetSize(item), deep.size());
  allocator->Free(item);
  allocator->Release();
  EXPECT_EQ(SHGetMalloc(nullptr), E_INVALIDARG);
  EXPECT_EQ(SHBrowseForFolderW(nullptr), nullptr);
}

}  // namespace
