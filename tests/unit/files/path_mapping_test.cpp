// Windows paths to POSIX paths and back: drive letters, the current drive, both separators,
// "." and ".." by their text, and the paths that name nothing reachable.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "ovwin/error.h"
#include "ovwin/file.h"
#include "ovwin/path.h"
#include "ovwin/text.h"
#include "support/scratch.h"

namespace {

using ovwin::toPosixPath;
using ovwin::toWindowsPath;

class PathMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_ = scratch_.make("drive_d");
    ::setenv("OVWIN_DRIVE_D", drive_.c_str(), 1);
    ::setenv("OVWIN_DRIVE_E", (drive_ + "/inner").c_str(), 1);
    scratch_.make("drive_d/inner/deep");
  }
  void TearDown() override {
    ::unsetenv("OVWIN_DRIVE_D");
    ::unsetenv("OVWIN_DRIVE_E");
    ::unsetenv("OVWIN_DRIVE_Z");
  }

  test::Scratch scratch_;
  std::string drive_;
};

TEST_F(PathMapping, DrivesSeparatorsAndDots) {
  struct Case {
    std::u16string windows;
    std::string posix;
  };
  const Case cases[] = {
      {u"Z:\\tmp\\a.txt", "/tmp/a.txt"},
      {u"z:/tmp/a.txt", "/tmp/a.txt"},
      {u"Z:\\", "/"},
      {u"Z:\\tmp\\\\x\\.\\y", "/tmp/x/y"},
      {u"Z:\\a\\b\\..\\..\\..\\c", "/c"},  // ".." never climbs above a drive's root
      {u"Z:\\tmp\\dir\\", "/tmp/dir/"},    // a trailing separator is kept
      {u"\\\\?\\Z:\\tmp", "/tmp"},
      {u"D:\\x\\y.txt", drive_ + "/x/y.txt"},
      {u"d:\\..\\..", drive_},
      {u"E:\\deep", drive_ + "/inner/deep"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toPosixPath(c.windows), c.posix) << ovwin::toUtf8(c.windows);
  }
}

TEST_F(PathMapping, UnreachablePathsAreEmpty) {
  const std::u16string cases[] = {u"", u"Q:\\x", u"\\\\server\\share\\x", u"\\\\.\\pipe",
                                  std::u16string(u"a\0b", 3)};
  for (const std::u16string& c : cases)
    EXPECT_EQ(toPosixPath(c), "") << ovwin::toUtf8(c);
}

TEST_F(PathMapping, RelativePathsAndTheCurrentDrive) {
  test::CurrentFolder cwd(drive_ + "/inner/deep");
  // The current folder lies under both D: and E:; the longer mapping wins.
  EXPECT_EQ(toWindowsPath(drive_ + "/inner/deep"), u"E:\\deep");
  EXPECT_EQ(toPosixPath(u"a.txt"), drive_ + "/inner/deep/a.txt");
  EXPECT_EQ(toPosixPath(u"..\\..\\..\\x"), drive_ + "/inner/x");  // stays on E:
  EXPECT_EQ(toPosixPath(u"\\top.txt"), drive_ + "/inner/top.txt");
  EXPECT_EQ(toPosixPath(u"E:name"), drive_ + "/inner/deep/name");
  EXPECT_EQ(toPosixPath(u"D:name"), drive_ + "/name");  // not the current drive: its root
  EXPECT_EQ(toPosixPath(u"Z:name"), "/name");
}

TEST_F(PathMapping, PosixToWindows) {
  EXPECT_EQ(toWindowsPath("/"), u"Z:\\");
  EXPECT_EQ(toWindowsPath("/usr//lib/./x/../y"), u"Z:\\usr\\lib\\y");
  EXPECT_EQ(toWindowsPath(drive_), u"D:\\");
  EXPECT_EQ(toWindowsPath(drive_ + "/inner"), u"E:\\");
  EXPECT_EQ(toWindowsPath(drive_ + "/innerness"), u"D:\\innerness");  // whole components only
  EXPECT_EQ(toWindowsPath("/tmp/\xc3\xa4rger"), u"Z:\\tmp\\\u00e4rger");
  test::CurrentFolder cwd(drive_);
  EXPECT_EQ(toWindowsPath("inner/deep"), u"E:\\deep");
}

// OVWIN_DRIVE_Z narrows Z: to a folder, or, empty, switches it off: what lies outside every
// drive is then out of reach and has no Windows name, the current folder included.
TEST_F(PathMapping, ZCanBeMappedElsewhereOrSwitchedOff) {
  // Settings that switch Z: off: empty, or anything that is no absolute path.
  const char* const off[] = {"", "off", "relative/folder"};
  ::setenv("OVWIN_DRIVE_Z", drive_.c_str(), 1);
  EXPECT_EQ(toPosixPath(u"Z:\\x\\..\\..\\etc"), drive_ + "/etc");
  EXPECT_EQ(toWindowsPath(drive_ + "/inner/deep"), u"E:\\deep");  // the longer mapping wins
  EXPECT_EQ(toWindowsPath(drive_ + "/x"), u"D:\\x");  // of two drives on one folder, the first
  EXPECT_EQ(toWindowsPath("/etc/passwd"), u"");
  {
    test::CurrentFolder cwd("/tmp");
    EXPECT_EQ(toPosixPath(u"a.txt"), "");
    EXPECT_EQ(toPosixPath(u"\\tmp"), "");
    WCHAR buffer[64];
    EXPECT_EQ(GetCurrentDirectoryW(64, buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  }
  for (const char* setting : off) {
    ::setenv("OVWIN_DRIVE_Z", setting, 1);
    EXPECT_EQ(toPosixPath(u"Z:\\tmp"), "") << setting;
    EXPECT_EQ(toWindowsPath("/tmp"), u"") << setting;
    EXPECT_EQ(toPosixPath(u"D:\\x"), drive_ + "/x") << setting;
  }
  ::unsetenv("OVWIN_DRIVE_Z");
  EXPECT_EQ(toPosixPath(u"Z:\\tmp"), "/tmp");
}

}  // namespace
