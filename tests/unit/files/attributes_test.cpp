// Attributes on real files: read-only in the permission bits, the others in user.DOSATTRIB,
// dot names hidden, 128 for none, folders, and the errors of missing paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

#include "ovwin/error.h"
#include "ovwin/file.h"
#include "support/scratch.h"

namespace {

class Attributes : public ::testing::Test {
 protected:
  std::u16string w(const char* name) { return s_.win(name); }
  DWORD get(const char* name) { return GetFileAttributesW(w(name).c_str()); }
  bool set(const char* name, DWORD a) { return SetFileAttributesW(w(name).c_str(), a); }
  std::string stored(const char* name) {
    char text[32] = {};
    const ssize_t n = ::getxattr(s_.path(name).c_str(), "user.DOSATTRIB", text, sizeof text - 1);
    return n < 0 ? "<none>" : std::string(text, static_cast<std::size_t>(n));
  }
  test::Scratch s_;
};

TEST_F(Attributes, SettableBitsRoundTripAndLiveWhereTheyShould) {
  s_.write("f.txt");
  EXPECT_EQ(get("f.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  // Read-only and archive: read-only is the permission bit, archive the extended attribute.
  ASSERT_TRUE(set("f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(get("f.txt"), 33u);
  EXPECT_EQ(s_.mode("f.txt") & 0222, 0u);
  EXPECT_EQ(stored("f.txt"), "0x20");

  // Hidden and system on a read-only file (changing them needs the write bit for a moment).
  ASSERT_TRUE(
      set("f.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(get("f.txt"), 7u);
  EXPECT_EQ(s_.mode("f.txt") & 0222, 0u);

  // Bits that cannot be set are ignored; the directory bit among them.
  ASSERT_TRUE(set("f.txt", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | 0x800));
  EXPECT_EQ(get("f.txt"), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(s_.mode("f.txt") & 0200, 0200u);

  // 0 and NORMAL clear everything; the extended attribute goes.
  ASSERT_TRUE(set("f.txt", 0));
  EXPECT_EQ(get("f.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(stored("f.txt"), "<none>");
  ASSERT_TRUE(set("f.txt", FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(set("f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(get("f.txt"), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Attributes, FoldersDotNamesLinksAndOtherWriters) {
  s_.make("dir");
  EXPECT_EQ(get("dir"), FILE_ATTRIBUTE_DIRECTORY);
  // A folder keeps read-only with the others; its permissions stay as they are.
  ASSERT_TRUE(set("dir", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(get("dir"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(s_.mode("dir") & 0200, 0200u);

  s_.write(".profile");
  EXPECT_EQ(get(".profile"), FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(set(".profile", 0));
  EXPECT_EQ(get(".profile"), FILE_ATTRIBUTE_HIDDEN);  // the name still hides it

  s_.link("dir", "dirlink");
  EXPECT_EQ(get("dirlink"),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT);

  // The text form written by file servers, in either case of hexadecimal.
  s_.write("served.txt");
  ::setxattr(s_.path("served.txt").c_str(), "user.DOSATTRIB", "0X22", 4, 0);
  EXPECT_EQ(get("served.txt"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  ::setxattr(s_.path("served.txt").c_str(), "user.DOSATTRIB", "\x03\x00\x04", 3, 0);
  EXPECT_EQ(get("served.txt"), FILE_ATTRIBUTE_NORMAL);  // a binary form is not read
}

TEST_F(Attributes, MissingPathsAndBadNames) {
  struct Case {
    std::u16string path;
    DWORD error;
  };
  const Case cases[] = {
      {w("missing.txt"), ERROR_FILE_NOT_FOUND},
      {w("nodir/missing.txt"), ERROR_PATH_NOT_FOUND},
      {u"", ERROR_PATH_NOT_FOUND},
      {u"Q:\\x", ERROR_PATH_NOT_FOUND},
      {w("") + u"\\*.txt", ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileAttributesW(c.path.c_str()), INVALID_FILE_ATTRIBUTES) << ovwin::toUtf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << ovwin::toUtf8(c.path);
    EXPECT_FALSE(SetFileAttributesW(c.path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetLastError(), c.error) << ovwin::toUtf8(c.path);
  }
  EXPECT_EQ(GetFileAttributesW(nullptr), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Attributes, AFileSystemWithoutExtendedAttributesRefusesTheBitsKeptThere) {
  // procfs keeps no user attributes.
  const std::u16string comm = u"Z:\\proc\\self\\comm";
  ASSERT_NE(GetFileAttributesW(comm.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(SetFileAttributesW(comm.c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(SetFileAttributesW(comm.c_str(), FILE_ATTRIBUTE_NORMAL));  // nothing to change
}

}  // namespace
