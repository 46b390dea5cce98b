// VEXT-FILE-ATTR, -CHDIR, -CWD, -COPY, -MOVE, -MKDIR and -RMDIR called from LISP: their
// argument rules and messages, their results, and when they record the platform's error.
#include <unistd.h>

#include <string>

#include "support/module_host.h"
#include "support/scratch.h"

namespace {

using test::lit;

// Each test splices scratch paths into the text of a LISP call, evaluates it through the host
// fixture, and compares the printed answer with the expected text. The effect on disk is then
// looked at directly through the scratch folder, and the recorded error is read with lastError().
// That record outlasts the call that set it, so the order of calls within a test matters: a check
// that a call left the record alone rests on what an earlier call put there.
class FileFunctions : public test::ModuleHostTest {
 protected:
  // Gives the path as LISP writes a string, so the same text serves as an argument in a call and
  // as the answer to compare with.
  std::u16string p(const char* name) { return lit(s_.win(name)); }

  test::Scratch s_;
};

TEST_F(FileFunctions, AttrSetsTheSettableBitsAndReadsBack) {
  s_.write("a.txt");
  // 128 is the "normal" attribute, the answer when no other bit is set.
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("a.txt") + u")"), u"128");
  EXPECT_EQ(lastError(), u"0");  // every read is recorded, a success too
  // 33 is read-only (1) plus archive (32).
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("a.txt") + u" 33)"), u"33");
  // Hidden (2) + system (4) + 64 passes 70 in. Reading back 6 shows that 64 is dropped and that
  // the earlier 33 is replaced, not merged.
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("a.txt") + u" (+ Vext:HIDDEN Vext:SYSTEM 64))"), u"6");
  // The directory bit is dropped, so this clears the settable bits.
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("a.txt") + u" 16)"), u"128");
  s_.make("dir");
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("dir") + u")"), u"16");

  // A failed read answers -1, not nil. The recorded error tells a missing file (2) from a missing
  // folder on the way to it (3).
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("missing.txt") + u")"), u"-1");
  EXPECT_EQ(lastError(), u"2");
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("no/missing.txt") + u")"), u"-1");
  EXPECT_EQ(lastError(), u"3");
  // A set that fails answers nil and leaves the recorded error alone.
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("a.txt") + u")"), u"128");
  // The good read just before moved the record from 3 to 0; without it the check below could not
  // tell an untouched record from a stale one.
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("missing.txt") + u" 1)"), u"nil");
  EXPECT_EQ(lastError(), u"0");
}

TEST_F(FileFunctions, AttrArgumentRules) {
  s_.write("a.txt");
  // A value that is present must be a non-negative short integer: an explicit nil is refused and
  // does not count as leaving the argument out.
  const std::u16string bad[] = {
      u"(VEXT-FILE-ATTR)",
      u"(VEXT-FILE-ATTR 1)",
      u"(VEXT-FILE-ATTR " + p("a.txt") + u" -1)",
      u"(VEXT-FILE-ATTR " + p("a.txt") + u" 1.0)",
      u"(VEXT-FILE-ATTR " + p("a.txt") + u" 100000)",  // a long integer
      u"(VEXT-FILE-ATTR " + p("a.txt") + u" nil)",
      u"(VEXT-FILE-ATTR " + p("a.txt") + u" 1 2)",
  };
  for (const std::u16string& call : bad) {
    EXPECT_TRUE(refused(call, u"VEXT-FILE-ATTR: bad arguments")) << ovwin::toUtf8(call);
  }
  // The row with the extra argument starts with a good path and a good value, so setting before
  // counting would show here as 1.
  EXPECT_EQ(eval(u"(VEXT-FILE-ATTR " + p("a.txt") + u")"), u"128");  // nothing was set
}

TEST_F(FileFunctions, ChdirAnswersTheFolderAsTheSystemReportsItAndCwdReadsIt) {
  s_.make("parent/child");
  test::CurrentFolder keep(s_.path("parent/child"));
  // The answer is the full path of the folder arrived at, not the text passed in.
  EXPECT_EQ(eval(u"(VEXT-FILE-CHDIR \"..\")"), lit(s_.win("parent")));
  EXPECT_EQ(eval(u"(VEXT-FILE-CWD)"), lit(s_.win("parent")));
  EXPECT_EQ(eval(u"(VEXT-FILE-CWD 1 2)"), lit(s_.win("parent")));  // arguments are not read
  EXPECT_EQ(eval(u"(VEXT-FILE-CHDIR \"child/.\")"), lit(s_.win("parent/child")));

  // A failed change must leave the current folder where it was, which the CWD call below confirms.
  EXPECT_EQ(eval(u"(VEXT-FILE-CHDIR " + p("missing") + u")"), u"nil");
  EXPECT_EQ(lastError(), u"2");
  EXPECT_EQ(eval(u"(VEXT-FILE-CWD)"), lit(s_.win("parent/child")));

  for (const char16_t* call : {u"(VEXT-FILE-CHDIR)", u"(VEXT-FILE-CHDIR \"\")",
                               u"(VEXT-FILE-CHDIR 5)", u"(VEXT-FILE-CHDIR \"..\" \"..\")"}) {
    EXPECT_TRUE(refused(call, u"VEXT-FILE-CHDIR: bad arguments")) << ovwin::toUtf8(call);
  }
}

TEST_F(FileFunctions, CwdOfAFolderLongerThan1023CharactersIsTheEmptyText) {
  // Made level by level from inside, so no single path passes the system's limits.
  test::CurrentFolder keep(s_.root());
  const std::string level(200, 'L');
  std::size_t length = s_.win().size();
  // Each level adds 201 characters, the name and its separator. From a root path of 20 characters
  // the lengths run 221, 422, 623, 824, 1025, so the loop ends after five levels.
  while (length <= 1023) {
    // The name is relative, so the folder must be entered before the next one is made.
    ASSERT_EQ(::mkdir(level.c_str(), 0700), 0);
    ASSERT_EQ(ovwin::detail::changeCurrentFolder(level), 0);
    length += 1 + level.size();
  }
  EXPECT_EQ(eval(u"(VEXT-FILE-CWD)"), u"\"\"");
  // The change itself works; its answer is empty because the folder's path is still too long to
  // report.
  EXPECT_EQ(eval(u"(VEXT-FILE-CHDIR \".\")"), u"\"\"");
  // Three levels up takes off 603 characters (1025 becomes 422 in the example above), so the path
  // fits again and has its exact length.
  EXPECT_EQ(eval(u"(strlen (VEXT-FILE-CHDIR \"..\\\\..\\\\..\"))"),
            std::u16string(u"") + ovwin::fromUtf8(std::to_string(length - 3 * 201)));
}

TEST_F(FileFunctions, CopyOverwritesOnlyWithAFlagThatIsNotNil) {
  s_.write("a.txt", "A");
  s_.write("b.txt", "B");
  const std::u16string ab = p("a.txt") + u" " + p("b.txt");
  EXPECT_EQ(eval(u"(VEXT-FILE-COPY " + ab + u")"), u"nil");
  EXPECT_EQ(lastError(), u"80");
  EXPECT_EQ(eval(u"(VEXT-FILE-COPY " + ab + u" nil)"), u"nil");
  EXPECT_EQ(s_.read("b.txt"), "B");
  EXPECT_EQ(eval(u"(VEXT-FILE-COPY " + ab + u" T)"), u"T");
  EXPECT_EQ(s_.read("b.txt"), "A");
  // Both files already hold "A" here, so the answer T is the evidence that the copy was allowed.
  EXPECT_EQ(eval(u"(VEXT-FILE-COPY " + ab + u" 0)"), u"T");  // any value but nil is on
  EXPECT_EQ(eval(u"(VEXT-FILE-COPY " + p("a.txt") + u" " + p("c d.txt") + u")"), u"T");
  EXPECT_EQ(s_.read("c d.txt"), "A");

  const std::u16string bad[] = {
      u"(VEXT-FILE-COPY " + ab + u" T T)", u"(VEXT-FILE-COPY " + p("a.txt") + u")",
      u"(VEXT-FILE-COPY " + p("a.txt") + u" \"\")", u"(VEXT-FILE-COPY 1 2)", u"(VEXT-FILE-COPY)"};
  for (const std::u16string& call : bad) {
    EXPECT_TRUE(refused(call, u"VEXT-FILE-COPY: bad arguments")) << ovwin::toUtf8(call);
  }
}

TEST_F(FileFunctions, MoveReplacesAnExistingFile) {
  s_.write("a.txt", "A");
  s_.write("b.txt", "B");
  EXPECT_EQ(eval(u"(VEXT-FILE-MOVE " + p("a.txt") + u" " + p("b.txt") + u")"), u"T");
  EXPECT_EQ(s_.read("b.txt"), "A");
  EXPECT_FALSE(s_.exists("a.txt"));
  // The first move took a.txt away, so this one fails for want of a source.
  EXPECT_EQ(eval(u"(VEXT-FILE-MOVE " + p("a.txt") + u" " + p("c.txt") + u")"), u"nil");
  EXPECT_EQ(lastError(), u"2");
  // Onto itself: done, and the file is still there.
  EXPECT_EQ(eval(u"(VEXT-FILE-MOVE " + p("b.txt") + u" " + p("b.txt") + u")"), u"T");
  EXPECT_EQ(s_.read("b.txt"), "A");

  // The first row has two good paths and a flag: unlike the copy, the move takes no overwrite
  // argument.
  const std::u16string bad[] = {u"(VEXT-FILE-MOVE " + p("b.txt") + u" " + p("c.txt") + u" T)",
                                u"(VEXT-FILE-MOVE " + p("b.txt") + u")",
                                u"(VEXT-FILE-MOVE \"\" " + p("c.txt") + u")", u"(VEXT-FILE-MOVE)"};
  for (const std::u16string& call : bad) {
    EXPECT_TRUE(refused(call, u"VEXT-FILE-MOVE: bad arguments")) << ovwin::toUtf8(call);
  }
  EXPECT_TRUE(s_.exists("b.txt"));
}

TEST_F(FileFunctions, MkdirAndRmdirOneFolderAtATime) {
  EXPECT_EQ(eval(u"(VEXT-FILE-MKDIR " + p("new") + u")"), u"T");
  // An existing folder gives 183, where the copy reports an existing file as 80.
  EXPECT_EQ(eval(u"(VEXT-FILE-MKDIR " + p("new") + u")"), u"nil");
  EXPECT_EQ(lastError(), u"183");
  // The missing parent "a" is not created on the way.
  EXPECT_EQ(eval(u"(VEXT-FILE-MKDIR " + p("a/b") + u")"), u"nil");
  EXPECT_EQ(lastError(), u"3");
  s_.write("new/f.txt");
  EXPECT_EQ(eval(u"(VEXT-FILE-RMDIR " + p("new") + u")"), u"nil");
  EXPECT_EQ(lastError(), u"145");
  ::unlink(s_.path("new/f.txt").c_str());
  EXPECT_EQ(eval(u"(VEXT-FILE-RMDIR " + p("new") + u")"), u"T");
  EXPECT_FALSE(s_.exists("new"));

  for (const char16_t* fn : {u"VEXT-FILE-MKDIR", u"VEXT-FILE-RMDIR"}) {
    const std::u16string name(fn);
    const std::u16string message = name + u": bad arguments";
    // The last argument list holds two usable names, so ignoring the second would create x; the
    // check after the loops would catch that.
    for (const std::u16string& args : {std::u16string(), std::u16string(u" \"\""),
                                       std::u16string(u" 1"), u" " + p("x") + u" " + p("y")}) {
      EXPECT_TRUE(refused(u"(" + name + args + u")", message)) << ovwin::toUtf8(name + args);
    }
  }
  EXPECT_FALSE(s_.exists("x"));
}

}  // namespace
