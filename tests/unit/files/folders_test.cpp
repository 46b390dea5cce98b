// Folders and the current folder: one level at a time, what cannot be removed, and the
// current folder in drive form with the Windows buffer rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "ovwin/error.h"
#include "ovwin/file.h"
#include "support/scratch.h"

namespace {

// Each test gets a new fixture object, and with it a newly built `s_`. Names are written relative
// to the scratch folder: `w` gives their Windows form for the calls under test, while `s_` sets up
// or inspects the same files directly, so a result is not judged by the functions being tested.
class Folders : public ::testing::Test {
 protected:
  std::u16string w(const char* name) { return s_.win(name); }
  // The returned count is used as the length, because on success it leaves out the terminator. A
  // return of 0 gives an empty text, and the comparison then fails without reading the unset
  // buffer.
  std::u16string current() {
    WCHAR buffer[4096];
    const DWORD n = GetCurrentDirectoryW(4096, buffer);
    return std::u16string(buffer, n);
  }
  test::Scratch s_;
};

TEST_F(Folders, CreateOneLevelAndRemoveOnlyWhatWindowsRemoves) {
  EXPECT_TRUE(CreateDirectoryW(w("d").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(w("d").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The parent `x` does not exist, and a create makes one level, so the missing parent is reported
  // instead of being made.
  EXPECT_FALSE(CreateDirectoryW(w("x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(CreateDirectoryW(u"", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(CreateDirectoryW(w("a*b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  // With no mapping set for Z:, its root is the POSIX root, which exists already.
  EXPECT_FALSE(CreateDirectoryW(u"Z:\\", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

  // Puts a file into `d`, so the removal below is refused because the folder is not empty.
  s_.write("d/f.txt");
  s_.write("file.txt");
  s_.make("ro");
  ASSERT_TRUE(SetFileAttributesW(w("ro").c_str(), FILE_ATTRIBUTE_READONLY));
  s_.make("target");
  s_.link("target", "link");
  // A missing last part gives ERROR_FILE_NOT_FOUND, a missing parent ERROR_PATH_NOT_FOUND. A plain
  // file exists but is no folder, hence ERROR_DIRECTORY.
  const struct {
    std::u16string path;
    DWORD error;
  } refused[] = {
      {w("d"), ERROR_DIR_NOT_EMPTY},           {w("missing"), ERROR_FILE_NOT_FOUND},
      {w("no/missing"), ERROR_PATH_NOT_FOUND}, {w("file.txt"), ERROR_DIRECTORY},
      {w("ro"), ERROR_ACCESS_DENIED},          {w("d?"), ERROR_INVALID_NAME},
  };
  // GetLastError has to be read straight after the call. The streamed label does not disturb it,
  // since gtest evaluates it only when a check fails.
  for (const auto& r : refused) {
    EXPECT_FALSE(RemoveDirectoryW(r.path.c_str())) << ovwin::toUtf8(r.path);
    EXPECT_EQ(GetLastError(), r.error) << ovwin::toUtf8(r.path);
  }
  {
    // The inner block limits how long `target` is the current folder. The same removal is expected
    // to succeed further down, once `cwd` is gone.
    test::CurrentFolder cwd(s_.path("target"));
    EXPECT_FALSE(RemoveDirectoryW(w("target").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  }
  EXPECT_TRUE(RemoveDirectoryW(w("link").c_str()));  // the link, not its target
  EXPECT_FALSE(s_.exists("link"));
  EXPECT_TRUE(s_.exists("target"));
  EXPECT_TRUE(RemoveDirectoryW(w("target").c_str()));
  EXPECT_FALSE(s_.exists("target"));
}

TEST_F(Folders, TheCurrentFolderInDriveForm) {
  s_.make("sub dir/\xc3\xa4");
  // The current folder belongs to the whole process, so this object is set up before the first
  // change and lives until the test ends.
  test::CurrentFolder keep(s_.root());
  ASSERT_TRUE(SetCurrentDirectoryW(w("sub dir").c_str()));
  EXPECT_EQ(current(), w("sub dir"));
  ASSERT_TRUE(SetCurrentDirectoryW(u"\u00e4"));
  EXPECT_EQ(current(), w("sub dir/\xc3\xa4"));
  ASSERT_TRUE(SetCurrentDirectoryW(u"..\\.."));
  EXPECT_EQ(current(), w(""));

  // A mapped drive's folder is reported on that drive.
  ::setenv("OVWIN_DRIVE_K", s_.path("sub dir").c_str(), 1);
  // This is the folder reached above as `w("sub dir/\xc3\xa4")`. With K: mapped to "sub dir" it
  // now has to come back under K:.
  ASSERT_TRUE(SetCurrentDirectoryW(u"K:\\\u00e4"));
  EXPECT_EQ(current(), u"K:\\\u00e4");
  // A lone backslash means the root of the current drive, here K: and so "sub dir", not the root
  // of Z:.
  ASSERT_TRUE(SetCurrentDirectoryW(u"\\"));
  EXPECT_EQ(current(), u"K:\\");
  ::unsetenv("OVWIN_DRIVE_K");

  ASSERT_TRUE(SetCurrentDirectoryW(u"Z:\\"));
  EXPECT_EQ(current(), u"Z:\\");
}

TEST_F(Folders, CurrentFolderBufferRules) {
  test::CurrentFolder keep(s_.root());
  const std::u16string full = w("");
  WCHAR buffer[4096];
  for (WCHAR& c : buffer)
    c = u'#';
  // One more than the text, for the terminator. With a text of 20 characters, `needed` is 21:
  // sizes 0 and 20 both return 21, and size 21 returns 20.
  const DWORD needed = static_cast<DWORD>(full.size() + 1);
  EXPECT_EQ(GetCurrentDirectoryW(0, nullptr), needed);
  // One unit short is the closest failing size. The '#' fill above shows whether a partial text
  // was written.
  EXPECT_EQ(GetCurrentDirectoryW(needed - 1, buffer), needed);
  EXPECT_EQ(buffer[0], u'#');  // too small: untouched
  EXPECT_EQ(GetCurrentDirectoryW(needed, buffer), needed - 1);
  EXPECT_EQ(std::u16string(buffer), full);
}

TEST_F(Folders, SetCurrentFolderErrors) {
  s_.write("file.txt");
  // Q: has no mapping, so its root fails like a path whose parent is missing. An empty path gives
  // the same error.
  const struct {
    std::u16string path;
    DWORD error;
  } cases[] = {{w("missing"), ERROR_FILE_NOT_FOUND},
               {w("no/missing"), ERROR_PATH_NOT_FOUND},
               {w("file.txt"), ERROR_DIRECTORY},
               {u"", ERROR_PATH_NOT_FOUND},
               {u"Q:\\", ERROR_PATH_NOT_FOUND}};
  for (const auto& c : cases) {
    EXPECT_FALSE(SetCurrentDirectoryW(c.path.c_str())) << ovwin::toUtf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << ovwin::toUtf8(c.path);
  }
}

TEST_F(Folders, CreateFileModesOfTheWriteTest) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // The probe: CREATE_NEW with delete-on-close leaves no file behind.
  HANDLE probe = CreateFileW(w("probe.txt").c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW,
                             FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(probe, INVALID_HANDLE_VALUE);
  // A newly created file must leave ERROR_SUCCESS, because OPEN_ALWAYS further down uses the last
  // error to tell an existing file from a new one.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(s_.exists("probe.txt"));
  EXPECT_TRUE(CloseHandle(probe));
  EXPECT_FALSE(s_.exists("probe.txt"));
  // No handle is opened between the two closes, so the value cannot have been handed out again and
  // must be refused.
  EXPECT_FALSE(CloseHandle(probe));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Opening an existing file for writing leaves its content alone.
  s_.write("keep.txt", "content");
  HANDLE h = CreateFileW(w("keep.txt").c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(s_.read("keep.txt"), "content");

  // The handle on keep.txt was closed above, so share mode 0 has no other open handle to conflict
  // with.
  h = CreateFileW(w("keep.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);  // a success that tells it existed
  CloseHandle(h);

  s_.write("ro.txt", "ro", 0444);
  s_.make("dir");
  // The ro.txt rows show that asking for GENERIC_READ is not enough: delete-on-close would remove
  // the file and CREATE_ALWAYS would empty it, so both are refused. The `dir` row lacks
  // FILE_FLAG_BACKUP_SEMANTICS, with which the same open succeeds below.
  const struct {
    const char* name;
    DWORD access, disposition, flags, error;
  } refused[] = {
      {"missing.txt", GENERIC_WRITE, OPEN_EXISTING, 0, ERROR_FILE_NOT_FOUND},
      {"nodir/x.txt", GENERIC_WRITE, CREATE_NEW, 0, ERROR_PATH_NOT_FOUND},
      {"keep.txt", GENERIC_WRITE, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, ERROR_FILE_EXISTS},
      {"ro.txt", GENERIC_WRITE, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
      {"ro.txt", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, ERROR_ACCESS_DENIED},
      {"ro.txt", GENERIC_READ, CREATE_ALWAYS, 0, ERROR_ACCESS_DENIED},
      {"dir", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
      {"x*.txt", GENERIC_WRITE, CREATE_NEW, 0, ERROR_INVALID_NAME},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(
        CreateFileW(w(r.name).c_str(), r.access, share, nullptr, r.disposition, r.flags, nullptr),
        INVALID_HANDLE_VALUE)
        << r.name;
    EXPECT_EQ(GetLastError(), r.error) << r.name;
  }
  // CREATE_ALWAYS has to be refused before the file is truncated; a later refusal would return the
  // right error but lose the content.
  EXPECT_EQ(s_.read("ro.txt"), "ro");
  // POSIX allows '*' in a file name, so a missing name check would leave a real file here.
  EXPECT_FALSE(s_.exists("x*.txt"));

  h = CreateFileW(w("ro.txt").c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);  // reading a read-only file is fine
  CloseHandle(h);
  h = CreateFileW(w("dir").c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  // When another file has taken the probe's name before the close, that file stays.
  h = CreateFileW(w("moving.txt").c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW,
                  FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Moves the file while its handle is open, which frees the old name for the new file. A close
  // that deleted by the remembered name alone would remove that new file.
  ASSERT_TRUE(MoveFileExW(w("moving.txt").c_str(), w("moved.txt").c_str(), 1));
  s_.write("moving.txt", "a new file under the old name");
  CloseHandle(h);
  EXPECT_EQ(s_.read("moving.txt"), "a new file under the old name");
}

}  // namespace
