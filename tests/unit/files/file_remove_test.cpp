// VEXT-FILE-REMOVE on real folders: counts, where a removal stops, the clear flag and what
// it must not clear, and names that would not fit the working buffer.
#include "file/file_remove.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/messages.h"
#include "ovwin/file.h"
#include "support/module_host.h"
#include "support/scratch.h"

namespace {

using test::lit;

class FileRemove : public test::ModuleHostTest {
 protected:
  std::u16string remove(const char* pattern, const char16_t* flag = u"") {
    return eval(u"(VEXT-FILE-REMOVE " + lit(s_.win(pattern)) + flag + u")");
  }

  test::Scratch s_;
};

// Makes deleting entries of a folder fail while its files can still be changed: an
// append-only folder for the superuser, a folder without write permission for others.
class EntriesLocked {
 public:
  explicit EntriesLocked(const std::string& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      locked_ = ::chmod(folder.c_str(), 0555) == 0;
      return;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_APPEND_FL;
      locked_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
  }
  ~EntriesLocked() {
    if (!locked_) return;
    if (::geteuid() != 0) {
      ::chmod(folder_.c_str(), 0755);
      return;
    }
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_APPEND_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
  }
  EntriesLocked(const EntriesLocked&) = delete;
  EntriesLocked& operator=(const EntriesLocked&) = delete;
  bool locked() const { return locked_; }

 private:
  std::string folder_;
  bool locked_ = false;
};

TEST_F(FileRemove, CountsWhatItDeletesAndStopsAtTheFirstFailure) {
  eval(u"(VEXT-FILE-ATTR \"Z:\\\\no\\\\such\\\\file\")");  // records 3
  EXPECT_EQ(remove("*.none"), u"0");
  EXPECT_EQ(lastError(), u"3");  // no match touches nothing

  s_.make("three");
  for (const char* n : {"three/a.txt", "three/b.txt", "three/c.txt", "three/keep.log"})
    s_.write(n);
  EXPECT_EQ(remove("three/*.txt"), u"3");
  EXPECT_FALSE(s_.exists("three/a.txt") || s_.exists("three/b.txt") || s_.exists("three/c.txt"));
  EXPECT_TRUE(s_.exists("three/keep.log"));

  // A read-only file among them ends the removal there, with the system's error.
  s_.make("ro");
  s_.write("ro/a.txt");
  s_.write("ro/b.txt", "x", 0444);
  s_.write("ro/c.txt");
  EXPECT_EQ(remove("ro/*.txt"), u"1");
  EXPECT_EQ(lastError(), u"5");
  EXPECT_TRUE(s_.exists("ro/b.txt") && s_.exists("ro/c.txt"));
  EXPECT_FALSE(s_.exists("ro/a.txt"));

  // One name, no wildcard.
  EXPECT_EQ(remove("ro/c.txt"), u"1");
  EXPECT_FALSE(s_.exists("ro/c.txt"));
}

TEST_F(FileRemove, TheClearFlagRemovesReadOnlyHiddenAndSystemFiles) {
  s_.make("d");
  s_.write("d/a.txt", "x", 0444);
  s_.write("d/b.txt");
  ASSERT_TRUE(SetFileAttributesW(s_.win("d/b.txt").c_str(), 7));
  EXPECT_EQ(remove("d/*.txt", u" nil"), u"0");  // nil is off
  EXPECT_EQ(remove("d/*.txt", u" T"), u"2");
  EXPECT_FALSE(s_.exists("d/a.txt") || s_.exists("d/b.txt"));
}

TEST_F(FileRemove, AFolderEntryEndsTheRemovalAndIsNeverCleared) {
  // "*.*" returns "." first: the folder searched, which is read-only here.
  s_.make("d");
  s_.write("d/a.txt");
  ASSERT_TRUE(SetFileAttributesW(s_.win("d").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(remove("d/*.*", u" T"), u"0");
  EXPECT_EQ(lastError(), u"5");
  EXPECT_EQ(GetFileAttributesW(s_.win("d").c_str()),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(s_.exists("d/a.txt"));
}

TEST_F(FileRemove, AFailedDeletionAfterAClearPutsTheAttributesBack) {
  s_.make("locked");
  s_.write("locked/a.txt", "x", 0444);
  ASSERT_TRUE(SetFileAttributesW(s_.win("locked/a.txt").c_str(), 0x23));
  EntriesLocked lock(s_.path("locked"));
  if (!lock.locked()) GTEST_SKIP() << "cannot make deleting fail on this file system";
  EXPECT_EQ(remove("locked/*.txt", u" T"), u"0");
  EXPECT_EQ(lastError(), u"5");
  EXPECT_EQ(GetFileAttributesW(s_.win("locked/a.txt").c_str()), 0x23u);
}

TEST_F(FileRemove, NamesThatWouldNotFitTheWorkingBuffer) {
  // Nothing is removed through a pattern past 1023 characters.
  const std::u16string overlong = s_.win() + u"\\" + std::u16string(1100, u'x');
  EXPECT_EQ(vext::removeMatching(overlong.c_str(), false), 0);
  EXPECT_EQ(vext::lastSystemError, 206u);

  // A folder whose path leaves less room than a found name needs: the removal ends before
  // that name, and no shorter, cut path is deleted in its place.
  std::string folder = s_.root();
  while (ovwin::toWindowsPath(folder).size() < 1000) {
    const std::size_t left = 1000 - ovwin::toWindowsPath(folder).size();
    folder += "/" + std::string(std::min<std::size_t>(100, left), 'f');
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  }
  const std::u16string winFolder = ovwin::toWindowsPath(folder);
  const std::size_t room = 1023 - winFolder.size() - 1;
  const std::string fits(room, 'a');
  const std::string tooLong = std::string(room + 4, 'b') + "c";
  const std::string cut(room, 'b');  // what a cut copy of the long name would name
  for (const std::string& n : {fits, tooLong, cut})
    test::Scratch::writeAt(folder + "/" + n);
  EXPECT_EQ(vext::removeMatching((winFolder + u"\\a*").c_str(), false), 1);
  vext::lastSystemError = 0;
  EXPECT_EQ(vext::removeMatching((winFolder + u"\\*c").c_str(), false), 0);
  EXPECT_EQ(vext::lastSystemError, 206u);
  struct stat st {};
  EXPECT_EQ(::stat((folder + "/" + tooLong).c_str(), &st), 0);
  EXPECT_EQ(::stat((folder + "/" + cut).c_str(), &st), 0);
  EXPECT_NE(::stat((folder + "/" + fits).c_str(), &st), 0);
}

TEST_F(FileRemove, ArgumentRules) {
  for (const char16_t* call : {u"(VEXT-FILE-REMOVE)", u"(VEXT-FILE-REMOVE \"\")",
                               u"(VEXT-FILE-REMOVE 1)", u"(VEXT-FILE-REMOVE \"x\" T T)"}) {
    EXPECT_TRUE(refused(call, u"VEXT-FILE-REMOVE: bad arguments")) << ovwin::toUtf8(call);
  }
}

}  // namespace
