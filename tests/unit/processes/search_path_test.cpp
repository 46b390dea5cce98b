// SearchPathW: the default order, the extension and ".exe" rules, folder parts, and the
// buffer contract.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ovwin/error.h"
#include "process_fixture.h"
#include "support/scratch.h"

namespace {

using proctest::wide;
using test::scratchBase;

std::u16string driveForm(const std::string& posix) {
  std::u16string out = u"Z:" + wide(posix);
  for (auto& c : out) {
    if (c == u'/') c = u'\\';
  }
  return out;
}

std::u16string search(LPCWSTR path, LPCWSTR name, LPCWSTR ext, DWORD* error = nullptr) {
  WCHAR buffer[4096];
  SetLastError(0);
  const DWORD n = SearchPathW(path, name, ext, 4096, buffer, nullptr);
  if (error) *error = GetLastError();
  return n ? std::u16string(buffer, n) : std::u16string();
}

class SearchPath : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = scratchBase() + "/search";
    ::mkdir(folder_.c_str(), 0700);
    for (const char* name : {"tool", "data.txt", "run.bat"}) {
      test::writeFile(folder_ + "/" + name, "x");
    }
    ::mkdir((folder_ + "/sub.exe").c_str(), 0700);
  }
  std::string folder_;
};

TEST_F(SearchPath, ExtensionAndExeRules) {
  const std::u16string list = driveForm(folder_);
  struct Case {
    const char16_t* name;
    const char16_t* ext;
    const char* found;  // relative to the folder; null: not found
  };
  const Case cases[] = {
      {u"tool", u".exe", "tool"},        // tool.exe does not exist: tool itself
      {u"tool.exe", nullptr, "tool"},    // the ".exe" rule
      {u"TOOL.EXE", nullptr, nullptr},   // the file system's case counts
      {u"run.bat", u".exe", "run.bat"},  // a name with an extension gets none added
      {u"run.bat.exe", u".exe", "run.bat"}, {u"data.txt", u".bak", "data.txt"},
      {u"data", u".txt", "data.txt"},       {u"sub", u".exe", nullptr},  // folders are not found
      {u"missing", u".exe", nullptr},
  };
  for (const Case& c : cases) {
    DWORD error = 0;
    const std::u16string got = search(list.c_str(), c.name, c.ext, &error);
    if (c.found) {
      EXPECT_EQ(got, driveForm(folder_ + "/" + c.found)) << ovwin::toUtf8(c.name);
    } else {
      EXPECT_EQ(got, u"") << ovwin::toUtf8(c.name);
      EXPECT_EQ(error, ERROR_FILE_NOT_FOUND) << ovwin::toUtf8(c.name);
    }
  }
}

TEST_F(SearchPath, DefaultOrderFindsTheExecutablesFolderAndPath) {
  EXPECT_EQ(search(nullptr, u"ovtestprog", u".exe"), driveForm(OV_BIN_DIR "/ovtestprog"));
  const std::u16string sh = search(nullptr, u"sh", u".exe");
  ASSERT_FALSE(sh.empty());
  EXPECT_EQ(sh.substr(sh.size() - 3), u"\\sh");
  EXPECT_EQ(sh.substr(0, 3), u"Z:\\");
}

TEST_F(SearchPath, FolderPartsAreTakenAgainstTheCurrentFolderOnly) {
  test::CurrentFolder here(folder_);
  EXPECT_EQ(search(nullptr, u".\\tool", u".exe"), driveForm(folder_ + "/tool"));
  EXPECT_EQ(search(nullptr, u"..\\search\\data.txt", nullptr), driveForm(folder_ + "/data.txt"));
  EXPECT_EQ(search(nullptr, (driveForm(folder_) + u"\\tool").c_str(), nullptr),
            driveForm(folder_ + "/tool"));
  EXPECT_EQ(search(nullptr, u"bin\\ovtestprog", nullptr), u"");
}

TEST_F(SearchPath, BufferContractAndBadNames) {
  const std::u16string list = driveForm(folder_);
  const std::u16string full = driveForm(folder_ + "/tool");
  WCHAR small[4];
  EXPECT_EQ(SearchPathW(list.c_str(), u"tool", nullptr, 4, small, nullptr), full.size() + 1);
  WCHAR buffer[4096];
  LPWSTR part = nullptr;
  EXPECT_EQ(SearchPathW(list.c_str(), u"tool", nullptr, static_cast<DWORD>(full.size() + 1), buffer,
                        &part),
            full.size());
  EXPECT_EQ(std::u16string(part), u"tool");

  for (LPCWSTR bad : {static_cast<LPCWSTR>(nullptr), u""}) {
    SetLastError(0);
    EXPECT_EQ(SearchPathW(nullptr, bad, u".exe", 4096, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

// A search remembers a folder's listing once the folder has stood unchanged for two seconds.
// A name added or removed later must be seen even when the folder's modification time is put
// back as it was: its change time moves all the same.
TEST(SearchPathListing, NamesAddedAndRemovedBetweenSearchesAreSeen) {
  const test::Scratch scratch("listed");
  const std::string folder = scratch.root();
  test::writeFile(folder + "/other", "x");
  const std::u16string list = driveForm(folder);
  const std::u16string pattern = list + u"\\TOOL.EXE";
  struct stat before {};
  ASSERT_EQ(::stat(folder.c_str(), &before), 0);
  const auto change = [&](bool add) {
    if (add) {
      test::writeFile(folder + "/tool", "x");
    } else {
      ::unlink((folder + "/tool").c_str());
    }
    const decltype(before.st_mtim) times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  };
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); };

  settle();
  for (int i = 0; i < 2; ++i) {  // the second time from the remembered listing
    DWORD error = 0;
    EXPECT_EQ(search(list.c_str(), u"tool.exe", nullptr, &error), u"");
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    SetLastError(0);
    EXPECT_TRUE(ovwin::findFirstFileFindsNothing(pattern.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  }
  // A relative name is taken from the current folder; a name there in another case is found.
  {
    test::CurrentFolder here(folder);
    EXPECT_TRUE(ovwin::findFirstFileFindsNothing(u"tool.exe"));
    EXPECT_FALSE(ovwin::findFirstFileFindsNothing(u"OTHER"));
  }
  // What the listing cannot answer as one name is left to FindFirstFileW.
  SetLastError(7);
  EXPECT_FALSE(ovwin::findFirstFileFindsNothing((list + u"\\T*.EXE").c_str()));
  EXPECT_FALSE(ovwin::findFirstFileFindsNothing((list + u"\\TOOL.").c_str()));
  EXPECT_EQ(GetLastError(), 7u);

  change(true);
  EXPECT_EQ(search(list.c_str(), u"tool.exe", nullptr), driveForm(folder + "/tool"));
  SetLastError(7);
  EXPECT_FALSE(ovwin::findFirstFileFindsNothing((list + u"\\Tool").c_str()));
  EXPECT_EQ(GetLastError(), 7u);

  settle();
  EXPECT_EQ(search(list.c_str(), u"tool.exe", nullptr), driveForm(folder + "/tool"));
  EXPECT_FALSE(ovwin::findFirstFileFindsNothing((list + u"\\tool").c_str()));
  change(false);
  EXPECT_EQ(search(list.c_str(), u"tool.exe", nullptr), u"");
}

// A remembered listing belongs to the folder its path led to: when a folder on the way is
// renamed and another put in its place, the path names the new folder's entries.
TEST(SearchPathListing, AFolderOnTheWayReplacedIsSeen) {
  const test::Scratch scratch("way");
  const std::string base = scratch.root();
  ::mkdir((base + "/a").c_str(), 0700);
  ::mkdir((base + "/a/bin").c_str(), 0700);
  const std::u16string list = driveForm(base + "/a/bin");
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(search(list.c_str(), u"tool.exe", nullptr), u"");
  EXPECT_EQ(search(list.c_str(), u"tool.exe", nullptr), u"");

  ASSERT_EQ(::rename((base + "/a").c_str(), (base + "/old").c_str()), 0);
  ::mkdir((base + "/a").c_str(), 0700);
  ::mkdir((base + "/a/bin").c_str(), 0700);
  test::writeFile(base + "/a/bin/tool", "x");
  EXPECT_EQ(search(list.c_str(), u"tool.exe", nullptr), driveForm(base + "/a/bin/tool"));
}

}  // namespace
