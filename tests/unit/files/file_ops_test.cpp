// Delete, copy and move on real files: what Windows refuses, what a copy keeps, and that
// no call leaves a half-written or lost file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>

#include <filesystem>
#include <string>

#include "ovwin/error.h"
#include "ovwin/file.h"
#include "ovwin/user_break.h"
#include "support/scratch.h"

namespace {

// The tests call the Windows file functions directly on scratch files and check the result, then
// the last error, then what is on disk. The error is read straight after the call, before another
// call can replace it. After a refusal the contents are read again, since a failed call must leave
// the files as they were. Counting the folder's entries before and after shows a leftover working
// file whatever its name, and the fixture gives each test a fresh scratch folder.
class FileOps : public ::testing::Test {
 protected:
  std::u16string w(const char* name) { return s_.win(name); }
  // Entries of the scratch folder, to see that nothing was left beside a file.
  std::size_t entryCount() {
    std::size_t n = 0;
    // The iterator skips "." and ".." but does return other dot names, so a leftover .ovcopy- file
    // is counted.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(s_.root()))
      ++n;
    return n;
  }
  test::Scratch s_;
};

TEST_F(FileOps, DeleteRefusesReadOnlyFilesAndFolders) {
  s_.write("a.txt");
  // Mode 0444 has no write bits, which is what makes the file read-only to the Windows calls.
  s_.write("ro.txt", "x", 0444);
  s_.make("dir");
  s_.link("dir", "dirlink");
  s_.link("a.txt", "filelink");

  EXPECT_FALSE(DeleteFileW(w("ro.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(s_.exists("ro.txt"));
  EXPECT_FALSE(DeleteFileW(w("dir").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFileW(w("dirlink").c_str()));  // a link to a folder is a folder entry
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  EXPECT_TRUE(DeleteFileW(w("filelink").c_str()));  // the link goes, its target stays
  EXPECT_FALSE(s_.exists("filelink"));
  EXPECT_TRUE(s_.exists("a.txt"));
  EXPECT_TRUE(DeleteFileW(w("a.txt").c_str()));
  EXPECT_FALSE(s_.exists("a.txt"));

  // a.txt was deleted just above, so its folder exists and the error is 2; a missing folder or an
  // empty path gives 3.
  const struct {
    std::u16string path;
    DWORD error;
  } missing[] = {{w("a.txt"), ERROR_FILE_NOT_FOUND},
                 {w("nodir/a.txt"), ERROR_PATH_NOT_FOUND},
                 {u"", ERROR_PATH_NOT_FOUND}};
  for (const auto& m : missing) {
    EXPECT_FALSE(DeleteFileW(m.path.c_str()));
    EXPECT_EQ(GetLastError(), m.error) << ovwin::toUtf8(m.path);
  }
  EXPECT_FALSE(DeleteFileW(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileOps, CopyKeepsPermissionsAttributesAndTimeAndLeavesNothingBeside) {
  s_.write("src.txt", "content", 0640);
  // Setting read-only takes the write bit from mode 0640, which is why the copy is expected to
  // have 0440.
  ASSERT_TRUE(
      SetFileAttributesW(w("src.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  // A time well in the past, so that a copy stamped with the current time would fail the check.
  const struct timeval times[2] = {{1500000000, 0}, {1500000000, 0}};
  ::utimes(s_.path("src.txt").c_str(), times);
  const std::size_t before = entryCount();

  ASSERT_TRUE(CopyFileW(w("src.txt").c_str(), w("dst.txt").c_str(), TRUE));
  EXPECT_EQ(s_.read("dst.txt"), "content");
  EXPECT_EQ(s_.mode("dst.txt"), 0440u);
  // Read-only (1) plus archive (32).
  EXPECT_EQ(GetFileAttributesW(w("dst.txt").c_str()), 33u);
  struct stat st {};
  ::stat(s_.path("dst.txt").c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1500000000);
  // The one new entry is the destination itself.
  EXPECT_EQ(entryCount(), before + 1);
}

TEST_F(FileOps, CopyOntoAnExistingDestination) {
  s_.write("src.txt", "new");
  s_.write("dst.txt", "old");
  EXPECT_FALSE(CopyFileW(w("src.txt").c_str(), w("dst.txt").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(s_.read("dst.txt"), "old");
  EXPECT_TRUE(CopyFileW(w("src.txt").c_str(), w("dst.txt").c_str(), FALSE));
  EXPECT_EQ(s_.read("dst.txt"), "new");

  s_.write("ro.txt", "keep", 0444);
  s_.write("hid.txt", "keep");
  ASSERT_TRUE(SetFileAttributesW(w("hid.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  s_.make("dir");
  // Leave to overwrite does not extend to a read-only file, a hidden file or a folder.
  for (const char* dst : {"ro.txt", "hid.txt", "dir"}) {
    EXPECT_FALSE(CopyFileW(w("src.txt").c_str(), w(dst).c_str(), FALSE)) << dst;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << dst;
  }
  EXPECT_EQ(s_.read("ro.txt"), "keep");
  EXPECT_EQ(s_.read("hid.txt"), "keep");

  // Copying a file onto itself must fail before the destination is emptied, since that would empty
  // the source.
  EXPECT_FALSE(CopyFileW(w("src.txt").c_str(), w("src.txt").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(s_.read("src.txt"), "new");

  // A name that only the final rename finds taken (a link to nothing looks free before):
  // refused there, and the copy written beside it is gone again.
  s_.link("nowhere", "dangling");
  // Counted after the link is made, because the link is an entry too.
  const std::size_t before = entryCount();
  EXPECT_FALSE(CopyFileW(w("src.txt").c_str(), w("dangling").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(entryCount(), before);
  EXPECT_EQ(s_.read("dangling"), "<missing>");  // still the link to nothing
}

// A hidden .ovcopy-XXXXXX that a killed copy left (of any size) goes with the next copy into
// that folder; one a copy still holds, or one just made, stays.
TEST_F(FileOps, ACopyRemovesWhatKilledCopiesLeftInItsFolder) {
  s_.write("src.txt", "new");
  s_.write("dst.txt", "old");
  // The age marks a file as left behind; .ovcopy-Young1 keeps its current time and so counts as
  // just begun.
  const struct timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  for (const char* left : {".ovcopy-AbC123", ".ovcopy-Held99"}) {
    s_.write(left, "half of a copy");
    ::utimes(s_.path(left).c_str(), hourAgo);
  }
  s_.write(".ovcopy-Young1", "a copy just begun");
  // Both aged files look alike except for this lock. A flock lock belongs to the open file
  // description, so it also holds against another open of the file within this same process.
  const int held = ::open(s_.path(".ovcopy-Held99").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_TRUE(CopyFileW(w("src.txt").c_str(), w("dst.txt").c_str(), FALSE));
  EXPECT_EQ(s_.read("dst.txt"), "new");
  EXPECT_FALSE(s_.exists(".ovcopy-AbC123"));
  EXPECT_TRUE(s_.exists(".ovcopy-Held99"));
  EXPECT_TRUE(s_.exists(".ovcopy-Young1"));
  ::close(held);
}

// The user's break between two pieces of a copy: the copy fails with 1235, the destination is
// as it was, and nothing is left beside it, with or without replacing.
TEST_F(FileOps, ACopyStoppedByTheUserBreakLeavesNothing) {
  // 20 MiB (20 << 20 = 20971520 bytes), large enough to be copied in more than one piece.
  s_.write("big.bin", std::string(20u << 20, 'x'));
  s_.write("dst.bin", "old");
  const std::size_t before = entryCount();
  // FALSE aims at the existing dst.bin, TRUE at a new name.
  for (const BOOL failIfExists : {FALSE, TRUE}) {
    const std::u16string to = w(failIfExists ? "new.bin" : "dst.bin");
    // Raised before the copy starts, so the outcome does not depend on timing.
    ovwin::raiseUserBreak();
    EXPECT_FALSE(CopyFileW(w("big.bin").c_str(), to.c_str(), failIfExists));
    EXPECT_EQ(GetLastError(), ERROR_REQUEST_ABORTED);
    // The break must be cleared by hand, after the error has been read; otherwise it would still
    // be raised for later copies.
    ovwin::clearUserBreak();
    EXPECT_EQ(s_.read("dst.bin"), "old");
    // In the round with a new name, an equal count also shows that new.bin was not created.
    EXPECT_EQ(entryCount(), before);
  }
}

TEST_F(FileOps, CopyErrors) {
  s_.write("src.txt");
  s_.make("dir");
  // The wildcard row fails on the name alone: Linux would accept "x*.txt" as a file name, Windows
  // does not.
  const struct {
    std::u16string from, to;
    DWORD error;
  } cases[] = {
      {w("none.txt"), w("x.txt"), ERROR_FILE_NOT_FOUND},
      {w("nodir/none.txt"), w("x.txt"), ERROR_PATH_NOT_FOUND},
      {w("src.txt"), w("nodir/x.txt"), ERROR_PATH_NOT_FOUND},
      {w("dir"), w("x.txt"), ERROR_ACCESS_DENIED},
      {w("src.txt"), w("x*.txt"), ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CopyFileW(c.from.c_str(), c.to.c_str(), TRUE)) << ovwin::toUtf8(c.to);
    EXPECT_EQ(GetLastError(), c.error) << ovwin::toUtf8(c.from) << " " << ovwin::toUtf8(c.to);
  }
  EXPECT_FALSE(s_.exists("x.txt"));
}

TEST_F(FileOps, MoveReplacesOnlyWhenAskedAndNeverAFolderOrReadOnlyFile) {
  s_.write("a.txt", "A");
  s_.write("b.txt", "B");
  EXPECT_FALSE(MoveFileW(w("a.txt").c_str(), w("b.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Permission to copy is not permission to replace.
  EXPECT_FALSE(MoveFileExW(w("a.txt").c_str(), w("b.txt").c_str(), MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(s_.read("b.txt"), "B");

  // 3 is replace existing (1) plus copy allowed (2).
  EXPECT_TRUE(MoveFileExW(w("a.txt").c_str(), w("b.txt").c_str(), 3));
  EXPECT_EQ(s_.read("b.txt"), "A");
  EXPECT_FALSE(s_.exists("a.txt"));

  EXPECT_TRUE(MoveFileW(w("b.txt").c_str(), w("b.txt").c_str()));  // onto itself
  EXPECT_EQ(s_.read("b.txt"), "A");

  s_.write("ro.txt", "R", 0444);
  s_.make("dir");
  s_.make("dir2");
  // Refused even with the replace flag. The folder pair needs its own row because a plain Linux
  // rename would replace an empty folder.
  const struct {
    const char *from, *to;
  } refused[] = {{"b.txt", "ro.txt"}, {"b.txt", "dir"}, {"dir2", "dir"}};
  for (const auto& r : refused) {
    EXPECT_FALSE(MoveFileExW(w(r.from).c_str(), w(r.to).c_str(), MOVEFILE_REPLACE_EXISTING))
        << r.from << " -> " << r.to;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(s_.read("ro.txt"), "R");

  // Folders move by name; a hard link onto its twin leaves one name.
  EXPECT_TRUE(MoveFileW(w("dir2").c_str(), w("dir3").c_str()));
  EXPECT_TRUE(s_.exists("dir3"));
  ::link(s_.path("b.txt").c_str(), s_.path("twin.txt").c_str());
  // POSIX rename does nothing, yet reports success, when both names are links to one file. The
  // Windows result expected here is that the old name goes.
  EXPECT_TRUE(MoveFileExW(w("twin.txt").c_str(), w("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(s_.exists("twin.txt"));
  EXPECT_EQ(s_.read("b.txt"), "A");

  EXPECT_FALSE(MoveFileExW(w("b.txt").c_str(), w("c.txt").c_str(), 4));  // delay until reboot
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(MoveFileW(w("none.txt").c_str(), w("c.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(MoveFileW(w("b.txt").c_str(), w("c?.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(FileOps, MoveToAnotherFileSystemCopiesAndDeletesOnlyWhenAllowed) {
  // A writable array, because mkdtemp puts the name it chose in place of the X's.
  char other[] = "/dev/shm/ovfiles.XXXXXX";
  if (!::mkdtemp(other)) GTEST_SKIP() << "no second file system at /dev/shm";
  struct stat a {
  }, b{};
  ::stat(other, &a);
  ::stat(s_.root().c_str(), &b);
  // On one file system a plain rename would do and the copying path would go untested. The folder
  // is removed first because GTEST_SKIP returns from the test.
  if (a.st_dev == b.st_dev) {
    std::filesystem::remove_all(other);
    GTEST_SKIP() << "/dev/shm is on the same file system";
  }
  const std::u16string there = ovwin::toWindowsPath(std::string(other) + "/moved.txt");
  s_.write("m.txt", "payload", 0600);
  ASSERT_TRUE(SetFileAttributesW(w("m.txt").c_str(), FILE_ATTRIBUTE_ARCHIVE));

  // With no flags the move may not copy, so crossing to another file system fails and the source
  // stays.
  EXPECT_FALSE(MoveFileExW(w("m.txt").c_str(), there.c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  EXPECT_TRUE(s_.exists("m.txt"));

  // MoveFileW takes no flags but does allow the copy.
  EXPECT_TRUE(MoveFileW(w("m.txt").c_str(), there.c_str()));
  EXPECT_FALSE(s_.exists("m.txt"));
  // The copied file must bring its archive attribute along.
  EXPECT_EQ(GetFileAttributesW(there.c_str()), FILE_ATTRIBUTE_ARCHIVE);

  // Back again onto an existing file: replaced only with the flag.
  s_.write("back.txt", "older");
  // Allowing the copy does not allow replacing, across file systems as within one.
  EXPECT_FALSE(MoveFileW(there.c_str(), w("back.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileExW(there.c_str(), w("back.txt").c_str(), 3));
  EXPECT_EQ(s_.read("back.txt"), "payload");

  s_.make("folder");
  const std::u16string folderThere = ovwin::toWindowsPath(std::string(other) + "/folder");
  // The copying fallback covers files; a folder is refused even by the call that just moved a file
  // across.
  EXPECT_FALSE(MoveFileW(w("folder").c_str(), folderThere.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  // This folder lies outside the scratch folder, so the test removes it itself.
  std::filesystem::remove_all(other);
}

}  // namespace
