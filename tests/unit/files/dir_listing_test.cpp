// VEXT-FILE-DIR on a real tree: the forms of its arguments, the masks, the depth-first
// order, dot names, a link back to an ancestor, names that reach the path limit, and the
// completion of relative and rooted search paths.
#include <unistd.h>

#include <string>
#include <vector>

#include "ovwin/file.h"
#include "support/module_host.h"
#include "support/scratch.h"

namespace {

using test::lit;
using test::printedList;
using Names = std::vector<std::u16string>;

class DirListing : public test::ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    s_.make("root/sub/deeper");
    s_.make("root/sub2.txt");  // a folder whose name matches *.txt
    s_.make("root/.dotdir");
    for (const char* f :
         {"root/a.txt", "root/B.TXT", "root/c.log", "root/.hidden.txt", "root/.dotdir/in.txt",
          "root/sub/s1.txt", "root/sub/deeper/d.txt", "root/sp ace \xc3\xa4.txt"}) {
      s_.write(f);
    }
    s_.write("root/ro.txt", "x", 0444);
    SetFileAttributesW(s_.win("root/ro.txt").c_str(), 33);
    s_.link(".", "root/loop");     // back to root
    s_.link("..", "root/sub/up");  // back to root from below
  }
  std::u16string in(const char* relative) { return s_.win(relative); }
  std::u16string dir(const std::u16string& args) { return eval(u"(VEXT-FILE-DIR " + args + u")"); }

  test::Scratch s_;
};

TEST_F(DirListing, TheCurrentFolderWithoutDescending) {
  test::CurrentFolder cwd(s_.path("root"));
  EXPECT_EQ(dir(u"\"*.txt\""), printedList({in("root/a.txt"), in("root/B.TXT"), in("root/ro.txt"),
                                            in("root/sp ace \xc3\xa4.txt"), in("root/sub2.txt")}));
  EXPECT_EQ(dir(u"\"*.TXT\" 0"), dir(u"\"*.txt\""));  // mask 0 filters nothing
  EXPECT_EQ(dir(u"\"*.*\" 16"),
            printedList({in("root/loop"), in("root/sub"), in("root/sub2.txt")}));
  EXPECT_EQ(dir(u"\"*.*\" 33"), printedList({in("root/ro.txt")}));
  EXPECT_EQ(dir(u"\"*.none\""), u"nil");
  EXPECT_EQ(dir(u"\"*.txt\" -1"), u"nil");  // every bit asked for: nothing has them all
  EXPECT_EQ(dir(u"\"sub\\\\*.txt\""), printedList({u"sub\\s1.txt"}));  // the folder as given
}

TEST_F(DirListing, ARootFolderListsTheTreeDepthFirst) {
  const Names expected = {in("root/a.txt"),           in("root/B.TXT"),
                          in("root/ro.txt"),          in("root/sp ace \xc3\xa4.txt"),
                          in("root/sub2.txt"),        in("root/sub/s1.txt"),
                          in("root/sub/deeper/d.txt")};
  // Dot names are neither listed nor entered; the links back up are not entered.
  EXPECT_EQ(dir(u"\"*.txt\" " + lit(in("root"))), printedList(expected));
  EXPECT_EQ(dir(u"\"*.txt\" 0 " + lit(in("root"))), printedList(expected));
  EXPECT_EQ(dir(u"\"*\" 16 " + lit(in("root"))),
            printedList({in("root/loop"), in("root/sub"), in("root/sub2.txt"),
                         in("root/sub/deeper"), in("root/sub/up")}));
  EXPECT_EQ(dir(u"\"*.*\" 33 " + lit(in("root"))), printedList({in("root/ro.txt")}));
  EXPECT_EQ(dir(u"\"S1.TXT\" " + lit(in("root"))), printedList({in("root/sub/s1.txt")}));
  // A root folder named from the current folder keeps the names as it names them.
  test::CurrentFolder cwd(s_.root());
  EXPECT_EQ(dir(u"\"d.*\" \"root\""), printedList({u"root\\sub\\deeper\\d.txt"}));
}

TEST_F(DirListing, SearchPathsThatNeedNoCurrentFolderOrOnlyItsDrive) {
  test::CurrentFolder cwd(s_.path("root/sub"));
  EXPECT_EQ(dir(lit(in("root") + u"\\*.log")), printedList({in("root/c.log")}));
  // An absolute path with "\..\" is searched where it points, not inside the current folder.
  EXPECT_EQ(dir(lit(in("root/sub") + u"\\..\\*.log")),
            printedList({in("root/sub") + u"\\..\\c.log"}));
  // A POSIX absolute path begins with one separator: it is on the current drive.
  EXPECT_EQ(dir(lit(ovwin::fromUtf8(s_.path("root")) + u"/*.log")),
            printedList({u"Z:" + in("root").substr(2) + u"\\c.log"}));
  EXPECT_EQ(dir(u"\"..\\\\*.log\""), printedList({in("root/sub") + u"\\..\\c.log"}));
}

TEST_F(DirListing, NamesNeverPassTheLimitOfTheirBuffer) {
  // A chain of folders whose paths cross 1023 characters, a file at each level.
  std::string folder = s_.make("long");
  std::u16string win = s_.win("long");
  std::size_t listable = 0;
  while (win.size() < 1100) {
    test::Scratch::writeAt(folder + "/x.txt");
    if (win.size() + 6 <= 1023) ++listable;
    folder += "/" + std::string(60, 'n');
    win += u"\\" + std::u16string(60, u'n');
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  }
  const std::u16string count =
      eval(u"(length (VEXT-FILE-DIR \"x.txt\" " + lit(s_.win("long")) + u"))");
  EXPECT_EQ(count, ovwin::fromUtf8(std::to_string(listable)));
  EXPECT_EQ(
      eval(u"(apply 'max (mapcar 'strlen (VEXT-FILE-DIR \"x.txt\" " + lit(s_.win("long")) + u")))"),
      ovwin::fromUtf8(std::to_string(s_.win("long").size() + (listable - 1) * 61 + 6)));
}

TEST_F(DirListing, ArgumentForms) {
  const char16_t* bad[] = {
      u"(VEXT-FILE-DIR)",
      u"(VEXT-FILE-DIR 1)",
      u"(VEXT-FILE-DIR \"\")",
      u"(VEXT-FILE-DIR \"*\" 1.5)",
      u"(VEXT-FILE-DIR \"*\" \"x\" 16)",  // folder before mask
      u"(VEXT-FILE-DIR \"*\" 16 \"x\" 1)",
      u"(VEXT-FILE-DIR \"*\" 16 16)",
      u"(VEXT-FILE-DIR \"*\" nil)",
      u"(VEXT-FILE-DIR \"*\" 100000)",
  };
  for (const char16_t* call : bad) {
    EXPECT_TRUE(refused(call, u"VEXT-FILE-DIR: bad arguments")) << ovwin::toUtf8(call);
  }
}

}  // namespace
