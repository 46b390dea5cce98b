// Directory searches on real folders: "." and ".." first, then a stable case-insensitive
// order; the record's fields; exact names; links; and the errors 2, 3 and 18.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ovwin/error.h"
#include "ovwin/file.h"
#include "support/scratch.h"

namespace {

struct Found {
  std::vector<std::u16string> names;
  DWORD firstError = 0;  // the last error after a failed FindFirstFileW
  DWORD endError = 0;    // the last error after the final FindNextFileW
};

Found search(const std::u16string& pattern) {
  Found f;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) {
    f.firstError = GetLastError();
    return f;
  }
  do {
    f.names.emplace_back(data.cFileName);
  } while (FindNextFileW(h, &data));
  f.endError = GetLastError();
  EXPECT_TRUE(FindClose(h));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);  // FindClose leaves the end's error
  return f;
}

using Names = std::vector<std::u16string>;

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_.write("b.txt");
    s_.write("A.TXT");
    s_.write("c.log");
    s_.write("README");
    s_.write("name with spaces.txt");
    s_.write("\xc3\xa4rger.txt");  // "ärger.txt"
    s_.make("Sub");
  }
  // A search of names alone of every entry of the scratch folder.
  HANDLE namesOnly(WIN32_FIND_DATAW& data) const {
    return FindFirstFileExW((s_.win() + u"\\*").c_str(), FindExInfoNamesOnly, &data,
                            FindExSearchNameMatch, nullptr, 0);
  }
  test::Scratch s_;
};

TEST_F(FindTest, DotsFirstThenCaseInsensitiveOrder) {
  const Found all = search(s_.win() + u"\\*");
  EXPECT_EQ(all.names, (Names{u".", u"..", u"A.TXT", u"b.txt", u"c.log", u"name with spaces.txt",
                              u"README", u"Sub", u"\u00e4rger.txt"}));
  EXPECT_EQ(all.endError, ERROR_NO_MORE_FILES);
  EXPECT_EQ(search(s_.win() + u"\\*.*").names, all.names);
  EXPECT_EQ(search(s_.win() + u"/*.TXT").names,
            (Names{u"A.TXT", u"b.txt", u"name with spaces.txt", u"\u00e4rger.txt"}));
  EXPECT_EQ(search(s_.win() + u"\\*.").names, (Names{u".", u"..", u"README", u"Sub"}));
  EXPECT_EQ(search(s_.win() + u"\\?.txt").names, (Names{u"A.TXT", u"b.txt"}));
  EXPECT_EQ(search(s_.win() + u"\\\u00c4*").names, (Names{u"\u00e4rger.txt"}));
}

TEST_F(FindTest, ADriveRootHasNoDots) {
  const Found root = search(u"Z:\\*");
  ASSERT_FALSE(root.names.empty());
  EXPECT_NE(root.names[0], u".");
  EXPECT_NE(root.names[0], u"..");
}

TEST_F(FindTest, ExactNamesFindOneEntryWithoutCase) {
  EXPECT_EQ(search(s_.win() + u"\\readme").names, (Names{u"README"}));
  EXPECT_EQ(search(s_.win() + u"\\README").names, (Names{u"README"}));
  // A folder's name gives the folder's own entry, not its contents.
  EXPECT_EQ(search(s_.win() + u"\\sub").names, (Names{u"Sub"}));
}

TEST_F(FindTest, Errors) {
  struct Case {
    std::u16string pattern;
    DWORD error;
  };
  const Case cases[] = {
      {s_.win() + u"\\*.none", ERROR_FILE_NOT_FOUND},
      {s_.win() + u"\\nodir\\*.*", ERROR_PATH_NOT_FOUND},
      {s_.win() + u"\\nodir\\x.txt", ERROR_PATH_NOT_FOUND},
      {s_.win() + u"\\", ERROR_FILE_NOT_FOUND},  // a pattern that ends in a separator
      {s_.win() + u"\\Sub\\", ERROR_FILE_NOT_FOUND},
      {s_.win() + u"\\nodir\\", ERROR_PATH_NOT_FOUND},
      {s_.win() + u"\\b.txt\\*", ERROR_PATH_NOT_FOUND},
      {u"", ERROR_PATH_NOT_FOUND},
      {u"Q:\\*", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    const Found f = search(c.pattern);
    EXPECT_TRUE(f.names.empty()) << ovwin::toUtf8(c.pattern);
    EXPECT_EQ(f.firstError, c.error) << ovwin::toUtf8(c.pattern);
  }

  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((s_.win() + u"\\b.txt").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FindNextFileW(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_FALSE(FindNextFileW(h, &data));  // and again
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_FALSE(CloseHandle(h));  // a search is closed with FindClose only
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindNextFileW(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, TheRecordIsFilledAsWindowsFillsIt) {
  s_.write("big.bin", std::string(70000, 'z'));
  // 2021-01-02 03:04:05.5 UTC as the last write.
  const struct timeval times[2] = {{1609556645, 0}, {1609556645, 500000}};
  ::utimes(s_.path("big.bin").c_str(), times);
  ::chmod(s_.path("big.bin").c_str(), 0444);
  s_.write(".hidden");
  s_.link("Sub", "to-sub");
  s_.link("missing-target", "dangling");

  auto record = [&](const char16_t* name) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((s_.win() + u"\\" + name).c_str(), &data);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << ovwin::toUtf8(name);
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
    return data;
  };
  const WIN32_FIND_DATAW big = record(u"big.bin");
  EXPECT_EQ(big.dwFileAttributes, FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(big.nFileSizeLow, 70000u);
  EXPECT_EQ(big.nFileSizeHigh, 0u);
  const unsigned long long written =
      (static_cast<unsigned long long>(big.ftLastWriteTime.dwHighDateTime) << 32) |
      big.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(written, (1609556645ULL + 11644473600ULL) * 10000000ULL + 5000000ULL);
  EXPECT_EQ(std::u16string(big.cAlternateFileName), u"");

  EXPECT_EQ(record(u".hidden").dwFileAttributes, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(record(u"README").dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  const WIN32_FIND_DATAW sub = record(u"Sub");
  EXPECT_EQ(sub.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(sub.nFileSizeLow, 0u);
  EXPECT_EQ(record(u"to-sub").dwFileAttributes,
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(record(u"dangling").dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT,
            FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(record(u".").dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(FindTest, FoldersOnlyAndNamesOnly) {
  s_.link("Sub", "to-sub");
  s_.link("b.txt", "to-file");
  auto names = [&](FINDEX_INFO_LEVELS level, FINDEX_SEARCH_OPS op) {
    std::vector<std::pair<std::u16string, DWORD>> out;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileExW((s_.win() + u"\\*").c_str(), level, &data, op, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
      out.emplace_back(data.cFileName, data.dwFileAttributes);
      if (level == FindExInfoNamesOnly) {
        EXPECT_EQ(data.nFileSizeLow | data.ftLastWriteTime.dwLowDateTime, 0u);
      }
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return out;
  };
  const auto folders = names(FindExInfoBasic, FindExSearchLimitToDirectories);
  Names folderNames;
  for (const auto& [n, a] : folders) {
    folderNames.push_back(n);
    EXPECT_TRUE(a & FILE_ATTRIBUTE_DIRECTORY) << ovwin::toUtf8(n);
  }
  EXPECT_EQ(folderNames, (Names{u".", u"..", u"Sub", u"to-sub"}));

  // Names only: the same names as a full search, with nothing but the folder bit.
  const auto light = names(FindExInfoNamesOnly, FindExSearchNameMatch);
  const Found full = search(s_.win() + u"\\*");
  ASSERT_EQ(light.size(), full.names.size());
  for (std::size_t i = 0; i < light.size(); ++i) {
    EXPECT_EQ(light[i].first, full.names[i]);
    const bool folder = light[i].first == u"." || light[i].first == u".." ||
                        light[i].first == u"Sub" || light[i].first == u"to-sub";
    EXPECT_EQ(light[i].second, folder ? FILE_ATTRIBUTE_DIRECTORY : 0u)
        << ovwin::toUtf8(light[i].first);
  }

  WIN32_FIND_DATAW data;
  const std::u16string all = s_.win() + u"\\*";
  EXPECT_EQ(
      FindFirstFileExW(all.c_str(), FindExInfoBasic, &data, FindExSearchLimitToDevices, nullptr, 0),
      INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FindFirstFileExW(all.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                             FIND_FIRST_EX_CASE_SENSITIVE),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A search of names alone reads each entry's attributes only when asked, and reads the stored
// bits differently once it has met an entry with extended attributes: each entry, before and
// after the first such one, must still answer what GetFileAttributesW answers, whether that
// one holds the stored bits or only an attribute of another name.
TEST_F(FindTest, AttributesOfANamesOnlySearchMatchEachFile) {
  const std::vector<std::pair<const char*, DWORD>> set = {
      {"c.log", FILE_ATTRIBUTE_HIDDEN},
      {"README", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
      {"Sub", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM},
  };
  for (const auto& [name, bits] : set)
    ASSERT_TRUE(SetFileAttributesW(s_.win(name).c_str(), bits)) << name;
  auto checkEach = [&] {
    WIN32_FIND_DATAW data;
    HANDLE h = namesOnly(data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    int checked = 0;
    do {
      const std::u16string name = data.cFileName;
      if (name == u"." || name == u"..") continue;
      DWORD attributes = 0;
      ASSERT_TRUE(ovwin::findEntryAttributes(h, FILE_ATTRIBUTE_NORMAL, attributes));
      EXPECT_EQ(attributes, GetFileAttributesW((s_.win() + u"\\" + name).c_str()))
          << ovwin::toUtf8(name);
      ++checked;
    } while (FindNextFileW(h, &data));
    EXPECT_EQ(checked, 7);
    FindClose(h);
  };
  checkEach();
  // The first entry now has an attribute, but not the stored bits.
  ASSERT_EQ(::setxattr(s_.path("A.TXT").c_str(), "user.note", "x", 1, 0), 0);
  checkEach();
}

// A file that became a folder after the search read its folder: a mask's test answers as the
// attributes asked for that mask do, from what the reads find now.
TEST_F(FindTest, AMaskTestOfAnEntryReplacedSinceTheListing) {
  WIN32_FIND_DATAW data;
  HANDLE h = namesOnly(data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  while (std::u16string(data.cFileName) != u"README")
    ASSERT_TRUE(FindNextFileW(h, &data));
  ASSERT_EQ(::unlink(s_.path("README").c_str()), 0);
  s_.make("README");
  ASSERT_TRUE(SetFileAttributesW(s_.win("README").c_str(),
                                 FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  int matched = 0;
  for (const DWORD mask : {0x31u, 0x21u, 0x11u, 0x10u, 0x01u, 0x80u}) {
    DWORD attributes = 0;
    bool has = false;
    ASSERT_TRUE(ovwin::findEntryAttributes(h, mask, attributes));
    ASSERT_TRUE(ovwin::findEntryHasAttributes(h, mask, has));
    EXPECT_EQ(has, (attributes & mask) == mask) << "mask " << mask;
    matched += has;
  }
  EXPECT_GT(matched, 0);
  FindClose(h);
}

// A search knows its folder without looking the path up again.
TEST_F(FindTest, TheSearchedFolderIsTheOneItsPathNames) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((s_.win("Sub") + u"\\*").c_str(), &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ovwin::FileIdentity byPath;
  ovwin::FileIdentity bySearch;
  ASSERT_TRUE(ovwin::fileIdentity(s_.win("Sub").c_str(), byPath));
  ASSERT_TRUE(ovwin::findFolderIdentity(h, bySearch));
  EXPECT_EQ(bySearch, byPath);
  FindClose(h);
  EXPECT_FALSE(ovwin::findFolderIdentity(h, bySearch));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A mask's test reads only what can settle it; whatever it skips, its answer for each entry
// and mask is what the entry's whole attributes give.
TEST_F(FindTest, AMaskTestAnswersAsTheWholeAttributesDo) {
  ASSERT_TRUE(SetFileAttributesW(s_.win("b.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributesW(s_.win("c.log").c_str(), FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(SetFileAttributesW(s_.win("Sub").c_str(), FILE_ATTRIBUTE_READONLY));
  s_.write(".dotted");
  s_.make(".dotted folder");
  s_.link("Sub", "to-sub");
  s_.link("A.TXT", "to-file");
  const DWORD masks[] = {0x80, 0x81, 0x90,  0x01,  0x02,  0x10, 0x11, 0x12,  0x20,
                         0x21, 0x22, 0x400, 0x410, 0x401, 0x40, 0x04, 0x8000};
  WIN32_FIND_DATAW data;
  HANDLE h = namesOnly(data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  int matched = 0;
  do {
    const std::string name = ovwin::toUtf8(data.cFileName);
    DWORD whole = 0;
    ASSERT_TRUE(ovwin::findEntryAttributes(h, FILE_ATTRIBUTE_NORMAL, whole)) << name;
    for (const DWORD mask : masks) {
      bool has = false;
      ASSERT_TRUE(ovwin::findEntryHasAttributes(h, mask, has)) << name;
      EXPECT_EQ(has, (whole & mask) == mask) << name << " mask " << mask;
      matched += has;
    }
  } while (FindNextFileW(h, &data));
  EXPECT_GT(matched, 10);  // the table holds matches as well as misses
  FindClose(h);
  bool has = false;
  EXPECT_FALSE(ovwin::findEntryHasAttributes(h, 1, has));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FindTest, RelativePatternsUseTheCurrentFolder) {
  test::CurrentFolder cwd(s_.root());
  EXPECT_EQ(search(u"*.log").names, (Names{u"c.log"}));
  EXPECT_EQ(search(u"Sub\\..\\*.log").names, (Names{u"c.log"}));
  s_.write("Sub/inner.log");
  EXPECT_EQ(search(u"sub\\*.log").names, Names{});  // folder names keep their case on Linux
  EXPECT_EQ(search(u"Sub\\*.log").names, (Names{u"inner.log"}));
}

}  // namespace
