// The path normal form: joining, the folder and name parts, relative paths, the URL
// exceptions, and the 1023-character limit of every buffer.
#include "file/path_normal.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ovwin/text.h"

namespace {

using vext::kPathBufferSize;
using vext::kPathMaxLength;

std::string u8(std::u16string_view s) {
  return ovwin::toUtf8(s);
}

// A buffer with guard units after its 1024 characters, to see anything written past it.
struct GuardedBuffer {
  // None of the texts in these tests contains this unit, so an overwritten guard shows up as a
  // difference.
  static constexpr WCHAR kGuard = 0xBEEF;
  // Fills the usable part as well, so the buffer starts without a terminator.
  GuardedBuffer() { data.fill(kGuard); }
  WCHAR* get() { return data.data(); }
  bool guardIntact() const {
    for (std::size_t i = kPathBufferSize; i < data.size(); ++i) {
      if (data[i] != kGuard) return false;
    }
    return true;
  }
  // Reads up to the first zero unit. The function under test must therefore have written its
  // terminator before this is called.
  std::u16string text() const { return std::u16string(data.data()); }
  std::array<WCHAR, kPathBufferSize + 64> data;
};

// Takes a fresh buffer for each call, so no result can lean on an earlier one, and checks the
// guard every time. It uses EXPECT because gtest's ASSERT macros need a function that returns
// void.
std::u16string join(const WCHAR* folder, const WCHAR* name) {
  GuardedBuffer out;
  vext::joinPath(out.get(), folder, name);
  EXPECT_TRUE(out.guardIntact());
  return out.text();
}

TEST(JoinPath, TableOfFolderNameAndResult) {
  struct Case {
    const WCHAR* folder;
    const WCHAR* name;
    std::u16string result;
  };
  const Case cases[] = {
      {u"C:\\dir", u"a.txt", u"C:\\dir\\a.txt"},
      {u"C:\\dir\\", u"a.txt", u"C:\\dir\\a.txt"},
      {u"C:", u"a.txt", u"C:\\a.txt"},
      {u"", u"a.txt", u"a.txt"},
      {u"C:\\dir\\", u"", u"C:\\dir"},
      {u"C:\\", u"", u"C:\\"},
      {nullptr, nullptr, u""},
      {nullptr, u"a.txt", u"a.txt"},
      {u"C:/dir/sub", u"x/y.txt", u"C:\\dir\\sub\\x\\y.txt"},
      {u"file:///C:/dir", u"x.txt", u"C:\\dir\\x.txt"},
      {u"FILE:///C:/dir", u"x.txt", u"FILE:///C:/dir\\x.txt"},
      {u"C:\\dir\\", u"\\x", u"C:\\dir\\\\x"},
      {u"\\\\", u"", u"\\"},
      {u"ab\\", u"", u"ab"},
      // A folder with "http://" keeps its slashes; the name is still converted.
      {u"http://host/dir", u"a/b.txt", u"http://host/dir\\a\\b.txt"},
  };
  // An absent input is replaced in the label, because a string view must not be built from a null
  // pointer.
  for (const Case& c : cases) {
    EXPECT_EQ(join(c.folder, c.name), c.result)
        << u8(c.folder ? c.folder : u"(absent)") << " + " << u8(c.name ? c.name : u"(absent)");
  }
}

TEST(JoinPath, LongInputsAreCutAndAnOverlongJoinIsEmpty) {
  // With the added backslash, 1003 + 1 + 19 gives the full 1023, and a name of 20 gives 1024.
  const std::u16string folder = u"C:\\" + std::u16string(1000, u'f');  // 1003 characters
  // Exactly 1023 characters fit.
  EXPECT_EQ(join(folder.c_str(), std::u16string(19, u'n').c_str()).size(), kPathMaxLength);
  // One more does not: the result is empty, never cut to a different path.
  EXPECT_EQ(join(folder.c_str(), std::u16string(20, u'n').c_str()), u"");
  // The name is exactly at the input limit and is not cut, so it is the joined length, 1003 + 1 +
  // 1023, that empties the result.
  EXPECT_EQ(join(folder.c_str(), std::u16string(1023, u'n').c_str()), u"");
  // A single input longer than 1023 is cut to its first 1023 characters.
  const std::u16string huge(3000, u'h');
  // The absent name adds neither text nor a backslash, which leaves the cut folder as it is.
  EXPECT_EQ(join(huge.c_str(), nullptr), std::u16string(kPathMaxLength, u'h'));
  // A join that only fits once its "file:///" is removed is kept.
  const std::u16string url = u"file:///" + std::u16string(1010, u'u');
  // Before the removal the length is 8 + 1010 + 1 + 6 = 1025, after it 1017. The limit thus
  // applies to the finished text.
  EXPECT_EQ(join(url.c_str(), u"abcdef"), std::u16string(1010, u'u') + u"\\abcdef");
  // And the output may be one of the inputs.
  std::array<WCHAR, kPathBufferSize> same{};
  ovwin::wideCopy(same.data(), same.size(), u"C:/dir/");
  // The folder is read from the buffer that receives the result, so the join must not overwrite
  // its input before it has used it.
  vext::joinPath(same.data(), same.data(), u"x");
  EXPECT_EQ(std::u16string(same.data()), u"C:\\dir\\x");
}

TEST(PathParts, TableOfFolderAndNameParts) {
  struct Case {
    const WCHAR* path;
    std::u16string folder;
    std::u16string name;
  };
  // The separator between the parts belongs to neither, except after a drive: "C:\a.txt" keeps it
  // and "C:a.txt" gains one, so that the folder is the drive's root. A path that ends in a
  // separator, a dot part or a bare drive is all folder and has an empty name.
  const Case cases[] = {
      {u"C:\\dir\\a.txt", u"C:\\dir", u"a.txt"},
      {u"C:\\a.txt", u"C:\\", u"a.txt"},
      {u"C:a.txt", u"C:\\", u"a.txt"},
      {u"a.txt", u"", u"a.txt"},
      {u"\\a.txt", u"", u"a.txt"},
      {u"\\\\srv\\share\\x", u"\\\\srv\\share", u"x"},
      {u"C:\\dir\\", u"C:\\dir\\", u""},
      {u".", u".", u""},
      {u"..", u"..", u""},
      {u"C:", u"C:", u""},
      {u"C:.", u"C:.", u""},
      {u"C:..", u"C:..", u""},
      {u"C:\\dir\\.", u"C:\\dir\\.", u""},
      {u"C:\\dir\\..", u"C:\\dir\\..", u""},
      {u"", u"", u""},
      {nullptr, u"", u""},
  };
  // The buffer and string forms must agree for every row. The buffer form returns the length of
  // the part, and `namePart` with a null buffer returns that length without writing.
  for (const Case& c : cases) {
    const std::string label = u8(c.path ? c.path : u"(absent)");
    GuardedBuffer folder;
    GuardedBuffer name;
    EXPECT_EQ(vext::folderPart(c.path, folder.get()), c.folder.size()) << label;
    EXPECT_EQ(folder.text(), c.folder) << label;
    EXPECT_EQ(vext::folderPart(c.path), c.folder) << label;
    EXPECT_EQ(vext::namePart(c.path, name.get()), c.name.size()) << label;
    EXPECT_EQ(name.text(), c.name) << label;
    EXPECT_EQ(vext::namePart(c.path), c.name) << label;
    EXPECT_EQ(vext::namePart(c.path, nullptr), c.name.size()) << label;
    EXPECT_TRUE(folder.guardIntact() && name.guardIntact()) << label;
  }
}

TEST(PathParts, AFullLengthPathStaysInItsBuffer) {
  // 1021 characters and a colon near the end: the folder part gains a backslash.
  const std::u16string path = std::u16string(1020, u'd') + u":x";
  GuardedBuffer folder;
  // 1020 letters, the colon and the added backslash make 1022, one unit longer than the part of
  // the path they come from.
  EXPECT_EQ(vext::folderPart(path.c_str(), folder.get()), 1022u);
  EXPECT_EQ(folder.text(), std::u16string(1020, u'd') + u":\\");
  EXPECT_TRUE(folder.guardIntact());
  // Without a separator the whole text is the name, so the cut to 1023 falls on the name part.
  const std::u16string longer(2000, u'z');
  GuardedBuffer name;
  EXPECT_EQ(vext::namePart(longer.c_str(), name.get()), kPathMaxLength);
  EXPECT_TRUE(name.guardIntact());
}

TEST(IsRelativePath, ByTheTextAlone) {
  // A ".." part makes even a path with a drive relative, and so does a missing backslash after the
  // colon or a single leading one.
  const WCHAR* relative[] = {u".",   u"..", u"a.txt", u"*.txt",        u".\\a",     u"..\\a",
                             u"\\a", u"\\", u"C:a",   u"C:\\a\\..\\b", u"C:\\a\\.."};
  for (const WCHAR* p : relative)
    EXPECT_TRUE(vext::isRelativePath(p)) << u8(p);
  // "sub\a.txt" counts as complete although it has no drive: it has a separator inside and no dot
  // parts. Callers cannot take a false result as proof of a drive or share.
  const WCHAR* complete[] = {u"C:\\a", u"C:\\dir\\a.txt", u"\\\\srv\\share", u"sub\\a.txt"};
  for (const WCHAR* p : complete)
    EXPECT_FALSE(vext::isRelativePath(p)) << u8(p);
}

TEST(SmallOperations, EndsWithSeparatorsAndUrlPrefix) {
  EXPECT_TRUE(vext::endsWith(u"a.txt", u".txt"));
  EXPECT_FALSE(vext::endsWith(u"a.txt", u".TXT"));
  // An empty ending gives false, unlike the usual rule for strings that every text ends with the
  // empty one.
  EXPECT_FALSE(vext::endsWith(u"a.txt", u""));
  EXPECT_FALSE(vext::endsWith(u"", u""));
  EXPECT_FALSE(vext::endsWith(u"t", u"txt"));
  EXPECT_FALSE(vext::endsWith(nullptr, u"x"));
  EXPECT_FALSE(vext::endsWith(u"x", nullptr));

  struct Case {
    std::u16string in;
    std::u16string out;
  };
  const Case separators[] = {
      {u"a/b/c", u"a\\b\\c"},
      {u"x HTTP://host/y", u"x HTTP://host/y"},
      {u"File:///c:/x", u"File:///c:/x"},
      {u"", u""},
      // The URL test looks at the first 1023 characters only.
      {std::u16string(1023, u'a') + u"http://h/x", std::u16string(1023, u'a') + u"http:\\\\h\\x"},
      {std::u16string(1016, u'a') + u"http://h/x", std::u16string(1016, u'a') + u"http://h/x"},
  };
  for (const Case& c : separators) {
    // The function changes the text in place, so it works on a copy and `c.in` stays intact for
    // the label.
    std::u16string s = c.in;
    vext::normaliseSeparators(s.data());
    EXPECT_EQ(s, c.out) << u8(c.in);
  }

  GuardedBuffer out;
  // The prefix is removed from the middle of the text too: "see " has 4 characters and "C:\a\b"
  // has 6, which makes 10.
  EXPECT_EQ(vext::stripFileUrlPrefix(u"see file:///C:/a/b", out.get()), 10u);
  EXPECT_EQ(out.text(), u"see C:\\a\\b");
  // The upper-case prefix is kept, so the length stays 5 + 8 + 1 = 14. A null buffer asks for the
  // length alone.
  EXPECT_EQ(vext::stripFileUrlPrefix(u"C:/a/FILE:///b", nullptr), 14u);  // unchanged
  EXPECT_EQ(vext::textLength(u"abc\u00e4"), 4u);
  EXPECT_EQ(vext::textLength(nullptr), 0u);
}

}  // namespace
