// The platform's INI calls on files written by the tests: the reading, listing, trimming,
// quoting and truncation rules, editing that keeps what it does not touch, encodings, the
// cache of parsed files and two writers at once.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "file/change_watch.h"
#include "ovwin/error.h"
#include "ovwin/file.h"
#include "ovwin/profile.h"
#include "ovwin/text.h"
#include "profile/ini_file.h"
#include "registry/registry_fixture.h"
#include "support/scratch.h"

namespace {

// A file edited by hand: comments, blank lines, spaces around '=', quotes, duplicates.
constexpr const char* kHandEdited =
    "; settings\n"
    "stray=before any section\n"
    "\n"
    "[App1]\n"
    "key1=string1\n"
    "  key2 = spaced value  \n"
    "quoted=\" lead\"\n"
    "single='val2'\n"
    "doubled=\"\"q\"\"\n"
    "open=\"val2\n"
    "empty=\n"
    "bare name\n"
    "KEY1=duplicate\n"
    "=nameless\n"
    "; about sec\n"
    "\n"
    "[ sec ]\r\n"
    "a = 1\r"
    "[app1]\n"
    "late=in the second App1\n";

class PlatformProfile : public regtest::ScratchConfig {
 protected:
  std::string path(const std::string& name) const { return scratch().path(name); }
  std::u16string wpath(const std::string& name) const { return ovwin::fromUtf8(path(name)); }
  void writeFile(const std::string& name, const std::string& bytes) const {
    scratch().write(name, bytes);
  }
  std::string readFile(const std::string& name) const { return scratch().read(name); }
  std::u16string get(const std::u16string& file, const char16_t* section, const char16_t* key,
                     const char16_t* fallback = u"", DWORD size = 512, DWORD* count = nullptr) {
    std::u16string buffer(size, u'#');
    const DWORD n =
        GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, file.c_str());
    if (count) *count = n;
    return buffer.substr(0, n);
  }
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir().c_str());
    while (const dirent* e = readdir(d)) {
      if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
        names.push_back(e->d_name);
    }
    closedir(d);
    return names;
  }
};

TEST_F(PlatformProfile, ReadsValuesByTheWindowsRules) {
  writeFile("hand.ini", kHandEdited);
  const std::u16string file = wpath("hand.ini");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
    DWORD lastError;
  } cases[] = {
      {u"App1", u"key1", u"string1", 0},            // the first of two wins
      {u"APP1", u"Key2", u"spaced value", 0},       // names without case, values trimmed
      {u"  App1 ", u" key2 ", u"spaced value", 0},  // requested names are trimmed too
      {u"App1", u"quoted", u" lead", 0},            // quotes keep leading blanks
      {u"App1", u"single", u"val2", 0},
      {u"App1", u"doubled", u"\"q\"", 0},  // one outer pair only
      {u"App1", u"open", u"\"val2", 0},    // no closing quote: as written
      {u"App1", u"empty", u"", 0},
      {u"App1", u"bare name", u"dflt", ERROR_FILE_NOT_FOUND},
      {u"App1", u"", u"nameless", 0},
      {u"App1", u"late", u"in the second App1", 0},
      {u"sec", u"a", u"1", 0},                             // "[ sec ]", CRLF and a lone CR
      {u"App1", u"stray", u"dflt", ERROR_FILE_NOT_FOUND},  // before the first header
      {u"App1", u"; settings", u"dflt", ERROR_FILE_NOT_FOUND},
      {u"Nothing", u"key1", u"dflt", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ovwin::toUtf8(c.key));
    SetLastError(999);
    EXPECT_EQ(get(file, c.section, c.key, u"dflt"), c.expected);
    EXPECT_EQ(GetLastError(), c.lastError);
  }
  // The default loses its trailing spaces only.
  EXPECT_EQ(get(file, u"App1", u"missing", u" one two  "), u" one two");
  EXPECT_EQ(get(file, u"App1", u"missing", nullptr), u"");
}

TEST_F(PlatformProfile, ListsSectionsAndKeysInFileOrder) {
  writeFile("hand.ini", kHandEdited);
  const std::u16string file = wpath("hand.ini");
  DWORD n = 0;
  std::u16string list = get(file, nullptr, nullptr, u"", 512, &n);
  EXPECT_EQ(list, std::u16string(u"App1\0sec\0", 9));
  EXPECT_EQ(n, 9u);
  list = get(file, u"app1", nullptr, u"", 512, &n);
  EXPECT_EQ(list, std::u16string(u"key1\0key2\0quoted\0single\0doubled\0open\0empty\0late\0", 48));

  // Missing file, missing or empty section: nothing to list.
  WCHAR buffer[8] = {u'#', u'#', u'#'};
  SetLastError(0);
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"", buffer, 8, wpath("none.ini").c_str()),
            0u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], u'#');
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrivateProfileStringW(u"Nothing", nullptr, u"x", buffer, 8, file.c_str()), 0u);
  EXPECT_EQ(buffer[0] | buffer[1], 0);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(PlatformProfile, CutsValuesAndListsThatDoNotFit) {
  writeFile("t.ini", "[section1]\nval=val1\n[section2]\n[section3]\n");
  const std::u16string file = wpath("t.ini");
  DWORD n = 0;
  EXPECT_EQ(get(file, u"section1", u"val", u"", 4, &n), u"val");
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(get(file, u"section1", u"val", u"", 1, &n), u"");
  EXPECT_EQ(get(file, u"section1", u"missing", u"default", 4, &n), u"def");

  // The whole list is 27 characters; it fits only with one spare character.
  struct Case {
    DWORD size;
    DWORD answer;
    std::u16string contents;
  } cases[] = {
      {29, 27, std::u16string(u"section1\0section2\0section3\0\0", 28)},
      {28, 26, std::u16string(u"section1\0section2\0section\0\0", 27)},
      {16, 14, std::u16string(u"section1\0secti\0\0", 16)},
      {2, 0, std::u16string(u"\0\0", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::u16string buffer(c.size + 4, u'#');
    EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"", buffer.data(), c.size, file.c_str()),
              c.answer);
    EXPECT_EQ(buffer.substr(0, c.contents.size()), c.contents);
    EXPECT_EQ(buffer[c.size], u'#');  // nothing written past the size given
  }
  WCHAR untouched[2] = {u'#', u'#'};
  EXPECT_EQ(GetPrivateProfileStringW(u"section1", u"val", u"", untouched, 0, file.c_str()), 0u);
  EXPECT_EQ(untouched[0], u'#');
}

TEST_F(PlatformProfile, EditsKeepEverythingTheyDoNotTouch) {
  writeFile("edit.ini",
            "; header comment\n[App]\nkey = old  \nother=1\n\n; about Next\n[Next]\nx=1");
  const std::u16string file = wpath("edit.ini");
  ASSERT_TRUE(WritePrivateProfileStringW(u"app", u"KEY", u"new", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"App", u"added", u"2", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Next", u"y", u"2", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Third", u"z", u"", file.c_str()));
  EXPECT_EQ(readFile("edit.ini"),
            "; header comment\n[App]\nkey = new\nother=1\nadded=2\n\n; about Next\n[Next]\nx=1\n"
            "y=2\n[Third]\nz=\n");

  ASSERT_TRUE(WritePrivateProfileStringW(u"App", u"other", nullptr, file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"App", u"never there", nullptr, file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Next", nullptr, u"ignored", file.c_str()));
  EXPECT_EQ(readFile("edit.ini"),
            "; header comment\n[App]\nkey = new\nadded=2\n\n; about Next\n[Third]\nz=\n");
  EXPECT_EQ(get(file, u"Next", u"x", u"gone"), u"gone");

  // Removing a key removes its duplicates too, so that none shows through.
  writeFile("dup.ini", "[A]\nk=1\n[B]\n[a]\nK=2\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"k", nullptr, wpath("dup.ini").c_str()));
  EXPECT_EQ(readFile("dup.ini"), "[A]\n[B]\n[a]\n");
  EXPECT_EQ(folderEntries().size(), 2u);  // no temporary file left beside them
}

TEST_F(PlatformProfile, RefusedWritesLeaveTheFileUntouched) {
  const std::string before = "[App]\nkey=value\n";
  writeFile("safe.ini", before);
  const std::u16string file = wpath("safe.ini");
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
    DWORD error;
  } cases[] = {
      {u"App", u"key", u"x\r\n[Evil]\r\nk=1", ERROR_INVALID_PARAMETER},
      {u"App", u"key", u"line\nbreak", ERROR_INVALID_PARAMETER},
      {u"App\n[Evil]", u"key", u"x", ERROR_INVALID_PARAMETER},
      {u"App", u"k\ry", u"x", ERROR_INVALID_PARAMETER},
      {u"App]x", u"key", u"x", ERROR_INVALID_PARAMETER},
      {u"App", u"a=b", u"x", ERROR_INVALID_PARAMETER},
      {u"App", u" [Evil]", u"x", ERROR_INVALID_PARAMETER},
      {u"App", u";hidden", u"x", ERROR_INVALID_PARAMETER},
      {nullptr, u"key", u"x", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, file.c_str()));
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(readFile("safe.ini"), before);
  EXPECT_FALSE(WritePrivateProfileStringW(u"App", u"k", u"v", u""));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(
      WritePrivateProfileStringW(u"App", u"k", u"v", wpath("no-such-folder/x.ini").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str()));
}

TEST_F(PlatformProfile, WhereFilesLive) {
  // A bare name lives in the Windows folder, not the current folder.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"windows", u"where.ini"));
  EXPECT_EQ(get(ovwin::fromUtf8(dir() + "/windows/where.ini"), u"S", u"k"), u"windows");
  {
    test::CurrentFolder here(dir());
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"here", u".\\where.ini"));
    EXPECT_EQ(get(u"where.ini", u"S", u"k"), u"windows");
    EXPECT_EQ(get(u"./where.ini", u"S", u"k"), u"here");
    // The drive form: Z: is the POSIX root, with either separator.
    std::u16string drive = u"Z:" + wpath("where.ini");
    for (char16_t& c : drive)
      c = c == u'/' ? u'\\' : c;
    EXPECT_EQ(get(drive, u"S", u"k"), u"here");
  }
  // Deleting in a file that does not exist succeeds and leaves it, empty.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", nullptr, wpath("made.ini").c_str()));
  EXPECT_EQ(readFile("made.ini"), "");
}

TEST_F(PlatformProfile, TheSameNameFollowsTheCurrentFolderAndTheDrives) {
  // Each name is read twice in a row, then again after what it depends on changed, so that
  // a mapping kept from the last read must be seen to be stale.
  ASSERT_EQ(mkdir(path("one").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(path("two").c_str(), 0700), 0);
  writeFile("one/f.ini", "[S]\nk=one\n");
  writeFile("two/f.ini", "[S]\nk=two\n");
  {
    test::CurrentFolder back(dir());
    ASSERT_TRUE(SetCurrentDirectoryW(wpath("one").c_str()));
    EXPECT_EQ(get(u".\\f.ini", u"S", u"k"), u"one");
    EXPECT_EQ(get(u".\\f.ini", u"S", u"k"), u"one");
    // Another thread, which read the name in the old folder, follows the move too.
    std::u16string before, after;
    std::binary_semaphore read(0), moved(0);
    std::thread reader([&] {
      before = get(u".\\f.ini", u"S", u"k");
      read.release();
      moved.acquire();
      after = get(u".\\f.ini", u"S", u"k");
    });
    read.acquire();
    ASSERT_TRUE(SetCurrentDirectoryW(wpath("two").c_str()));
    moved.release();
    reader.join();
    EXPECT_EQ(before, u"one");
    EXPECT_EQ(after, u"two");
    EXPECT_EQ(get(u".\\f.ini", u"S", u"k"), u"two");
    // A folder that cannot be made current leaves the names where they were.
    EXPECT_FALSE(SetCurrentDirectoryW(wpath("three").c_str()));
    EXPECT_EQ(get(u".\\f.ini", u"S", u"k"), u"two");
  }

  // A drive's folder set anew: the same "Y:" name now means another file.
  const std::u16string drive = u"Y:\\f.ini";
  ASSERT_EQ(setenv("OVWIN_DRIVE_Y", path("one").c_str(), 1), 0);
  EXPECT_EQ(get(drive, u"S", u"k"), u"one");
  EXPECT_EQ(get(drive, u"S", u"k"), u"one");
  ASSERT_EQ(setenv("OVWIN_DRIVE_Y", path("two").c_str(), 1), 0);
  EXPECT_EQ(get(drive, u"S", u"k"), u"two");
  ASSERT_EQ(unsetenv("OVWIN_DRIVE_Y"), 0);
  EXPECT_EQ(get(drive, u"S", u"k", u"none"), u"none");
}

TEST_F(PlatformProfile, EncodingsAndLineEndsAreKept) {
  // UTF-16LE with its mark and CRLF line ends.
  std::u16string text = u"\uFEFF; c\u00e9\r\n[Sec]\r\nold=\u00fc\r\n";
  std::string bytes;
  for (char16_t c : text)
    bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  writeFile("wide.ini", bytes);
  const std::u16string wide = wpath("wide.ini");
  EXPECT_EQ(get(wide, u"sec", u"OLD"), u"\u00fc");
  ASSERT_TRUE(WritePrivateProfileStringW(u"Sec", u"new", u"\u20ac", wide.c_str()));
  text += u"new=\u20ac\r\n";
  bytes.clear();
  for (char16_t c : text)
    bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  EXPECT_EQ(readFile("wide.ini"), bytes);
  // A file of just the mark is enough to be UTF-16.
  writeFile("mark.ini", "\xFF\xFE");
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"b", u"c", wpath("mark.ini").c_str()));
  EXPECT_EQ(readFile("mark.ini"), std::string("\xFF\xFE[\0A\0]\0\n\0b\0=\0c\0\n\0", 18));

  // A UTF-8 mark is recognised (a header on the first line works) and kept; bytes that are
  // not UTF-8 on lines the edit does not touch stay as they were.
  writeFile("mark8.ini", "\xEF\xBB\xBF[S]\r\nlatin=\xE9t\xE9\r\n");
  ASSERT_TRUE(WritePrivateProfileStringW(u"s", u"k", u"\u00e9", wpath("mark8.ini").c_str()));
  EXPECT_EQ(readFile("mark8.ini"), "\xEF\xBB\xBF[S]\r\nlatin=\xE9t\xE9\r\nk=\xC3\xA9\r\n");

  // A new file is UTF-8 without a mark, with LF line ends.
  ASSERT_TRUE(WritePrivateProfileStringW(u"N\u00e9w", u"k", u"v", wpath("new.ini").c_str()));
  EXPECT_EQ(readFile("new.ini"), "[N\xC3\xA9w]\nk=v\n");
}

TEST_F(PlatformProfile, UnchangedFilesAreNotParsedAgain) {
  writeFile("cache.ini", "[S]\nk=1\n");
  const std::u16string file = wpath("cache.ini");
  EXPECT_EQ(get(file, u"S", u"k"), u"1");
  const std::uint64_t parsed = ovwin::profileFilesParsed();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(get(file, u"S", u"k"), u"1");
  EXPECT_EQ(ovwin::profileFilesParsed(), parsed);
  // An edit by another program (same size, another time) is seen.
  usleep(20000);
  writeFile("cache.ini", "[S]\nk=2\n");
  EXPECT_EQ(get(file, u"S", u"k"), u"2");
  EXPECT_EQ(ovwin::profileFilesParsed(), parsed + 1);
  // Rewritten in place with the same size and its modification time set back, as a copy
  // that keeps times leaves it: only the change time tells.
  struct stat before {};
  ASSERT_EQ(stat(path("cache.ini").c_str(), &before), 0);
  writeFile("cache.ini", "[S]\nk=3\n");
  const decltype(before.st_mtim) times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, path("cache.ini").c_str(), times, 0), 0);
  EXPECT_EQ(get(file, u"S", u"k"), u"3");
  // What this process wrote is known as it now stands on disk: reading it back and
  // editing it again parse nothing but the new bytes of each write.
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"4", file.c_str()));
  const std::uint64_t afterWrite = ovwin::profileFilesParsed();
  EXPECT_EQ(get(file, u"S", u"k"), u"4");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"j", u"5", file.c_str()));
  EXPECT_EQ(ovwin::profileFilesParsed(), afterWrite + 1);
  // A flush asks for the file to be read afresh, also by the thread that read it last.
  EXPECT_EQ(get(file, u"S", u"j"), u"5");
  ASSERT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str()));
  EXPECT_EQ(get(file, u"S", u"j"), u"5");
  EXPECT_EQ(ovwin::profileFilesParsed(), afterWrite + 2);
}

// A file read again and again is kept parsed; every change another program makes to it, or
// to what its name leads to, is seen at the next read, and changes beside it parse nothing.
TEST_F(PlatformProfile, AKeptFileFollowsEveryChangeToWhatItsNameMeans) {
  // Watched as in a long session, however young this process is.
  ovwin::detail::ChangeWatch::shared().watchAtOnce();
  const auto rewriteKeepingTime = [](const std::string& file, const std::string& bytes) {
    struct stat before {};
    ::stat(file.c_str(), &before);
    test::writeFile(file, bytes);
    const decltype(before.st_mtim) times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
  };
  const struct {
    const char* what;
    std::function<void(const std::string& folder)> change;
    const char16_t* value;
    DWORD error;
  } cases[] = {
      {"rewritten in place, same size, time set back",
       [&](const std::string& d) { rewriteKeepingTime(d + "/in/f.ini", "[S]\nk=new\n"); }, u"new",
       ERROR_SUCCESS},
      {"cut short", [](const std::string& d) { ::truncate((d + "/in/f.ini").c_str(), 8); }, u"ol",
       ERROR_SUCCESS},
      {"another file renamed over it",
       [](const std::string& d) {
         test::writeFile(d + "/in/g.ini", "[S]\nk=new\n");
         ::rename((d + "/in/g.ini").c_str(), (d + "/in/f.ini").c_str());
       },
       u"new", ERROR_SUCCESS},
      {"removed", [](const std::string& d) { ::unlink((d + "/in/f.ini").c_str()); }, u"default",
       ERROR_FILE_NOT_FOUND},
      {"replaced by a link",
       [](const std::string& d) {
         test::writeFile(d + "/g.ini", "[S]\nk=new\n");
         ::unlink((d + "/in/f.ini").c_str());
         ::symlink((d + "/g.ini").c_str(), (d + "/in/f.ini").c_str());
       },
       u"new", ERROR_SUCCESS},
      {"its folder renamed and another put in its place",
       [](const std::string& d) {
         ::rename((d + "/in").c_str(), (d + "/old").c_str());
         ::mkdir((d + "/in").c_str(), 0700);
         test::writeFile(d + "/in/f.ini", "[S]\nk=new\n");
       },
       u"new", ERROR_SUCCESS},
      {"its folder replaced by a link to another",
       [](const std::string& d) {
         ::mkdir((d + "/else").c_str(), 0700);
         test::writeFile(d + "/else/f.ini", "[S]\nk=new\n");
         ::rename((d + "/in").c_str(), (d + "/old").c_str());
         ::symlink((d + "/else").c_str(), (d + "/in").c_str());
       },
       u"new", ERROR_SUCCESS},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = path("case" + std::to_string(n++));
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/in").c_str(), 0700), 0);
    test::writeFile(folder + "/in/f.ini", "[S]\nk=old\n");
    const std::u16string file = ovwin::fromUtf8(folder + "/in/f.ini");
    EXPECT_EQ(get(file, u"S", u"k"), u"old");
    EXPECT_EQ(get(file, u"S", u"k"), u"old");
    c.change(folder);
    SetLastError(0);
    EXPECT_EQ(get(file, u"S", u"k", u"default"), c.value);
    EXPECT_EQ(GetLastError(), c.error);
  }

  // Files made, written and renamed beside it leave it as it was parsed.
  writeFile("kept.ini", "[S]\nk=kept\n");
  writeFile("beside.ini", "b");
  EXPECT_EQ(get(wpath("kept.ini"), u"S", u"k"), u"kept");
  EXPECT_EQ(get(wpath("kept.ini"), u"S", u"k"), u"kept");
  const std::uint64_t parsed = ovwin::profileFilesParsed();
  writeFile("new.ini", "n");
  writeFile("beside.ini", "bb");
  ASSERT_EQ(::rename(path("new.ini").c_str(), path("renamed.ini").c_str()), 0);
  EXPECT_EQ(get(wpath("kept.ini"), u"S", u"k"), u"kept");
  EXPECT_EQ(ovwin::profileFilesParsed(), parsed);
}

TEST_F(PlatformProfile, LeftoversOfAKilledWriterAreRemovedByTheNextWrite) {
  writeFile("k.ini", "[S]\n");
  writeFile(".k.ini.ovtmp-AbC123", "half written");
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"a", u"1", wpath("k.ini").c_str()));
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"k.ini"});
}

TEST_F(PlatformProfile, TwoProcessesWritingOneFileBothLand) {
  const std::string file = path("shared.ini");
  const int a = regtest::runWriter({"ini", file, "a", "60"});
  const int b = regtest::runWriter({"ini", file, "b", "60"});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(regtest::waitFor(a), 0);
  EXPECT_EQ(regtest::waitFor(b), 0);
  for (int i = 0; i < 60; ++i) {
    const std::u16string v = u"v" + ovwin::fromUtf8(std::to_string(i));
    EXPECT_EQ(get(ovwin::fromUtf8(file), u"Load", (u"a" + v.substr(1)).c_str()), v);
    EXPECT_EQ(get(ovwin::fromUtf8(file), u"Load", (u"b" + v.substr(1)).c_str()), v);
  }
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"shared.ini"});
}

// Eight processes writing keys of one file at once, each write replacing the file: every
// writer waits its turn, none gives up, and every key is there afterwards.
TEST_F(PlatformProfile, EightProcessesWritingOneFileAllLand) {
  const std::string file = path("busy.ini");
  constexpr int kWriters = 8;
  constexpr int kKeys = 40;
  std::vector<int> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.push_back(
        regtest::runWriter({"ini", file, "w" + std::to_string(w) + "-", std::to_string(kKeys)}));
  int succeeded = 0;
  for (const int pid : writers)
    succeeded += pid > 0 && regtest::waitFor(pid) == 0;
  EXPECT_EQ(succeeded, kWriters);
  int found = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kKeys; ++i) {
      const std::u16string key = ovwin::fromUtf8("w" + std::to_string(w) + "-" + std::to_string(i));
      found += get(ovwin::fromUtf8(file), u"Load", key.c_str()) ==
               u"v" + ovwin::fromUtf8(std::to_string(i));
    }
  }
  EXPECT_EQ(found, kWriters * kKeys);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"busy.ini"});
}

// Only regular files of at most kMaxIniSize bytes are read or written: a device, a named
// pipe or a folder reads as the default with error 5, a larger file with 223, and a write to
// any of them, or one that would make a file too large, changes nothing.
TEST_F(PlatformProfile, OnlyRegularFilesUpToTheLimitAreReadOrWritten) {
  ASSERT_EQ(::mkfifo(path("pipe.ini").c_str(), 0600), 0);
  scratch().make("folder.ini");
  writeFile("big.ini", "[S]\nk=v\n");
  ASSERT_EQ(::truncate(path("big.ini").c_str(), ovwin::profile::kMaxIniSize + 1), 0);
  writeFile("full.ini", "[S]\nk=v\n");
  ASSERT_EQ(::truncate(path("full.ini").c_str(), ovwin::profile::kMaxIniSize), 0);

  const struct {
    std::u16string file;
    DWORD error;
  } refused[] = {
      {u"Z:\\dev\\zero", ERROR_ACCESS_DENIED},
      {wpath("pipe.ini"), ERROR_ACCESS_DENIED},
      {wpath("folder.ini"), ERROR_ACCESS_DENIED},
      {wpath("big.ini"), ERROR_FILE_TOO_LARGE},
  };
  for (const auto& r : refused) {
    SetLastError(0);
    EXPECT_EQ(get(r.file, u"S", u"k", u"default"), u"default") << ovwin::toUtf8(r.file);
    EXPECT_EQ(GetLastError(), r.error) << ovwin::toUtf8(r.file);
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"new", r.file.c_str()));
    EXPECT_EQ(GetLastError(), r.error) << ovwin::toUtf8(r.file);
  }
  // A file of the largest size is read, and may not grow.
  EXPECT_EQ(get(wpath("full.ini"), u"S", u"k"), u"v");
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"k", u"longer", wpath("full.ini").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
  struct stat st {};
  ASSERT_EQ(::stat(path("full.ini").c_str(), &st), 0);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), ovwin::profile::kMaxIniSize);
  EXPECT_EQ(get(wpath("full.ini"), u"S", u"k"), u"v");
}

}  // namespace
