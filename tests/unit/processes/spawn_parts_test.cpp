// The parts of VEXT-SYS-SPAWN below the handler: quoting the arguments so that the program's
// splitter gives them back whole, and finding the program.
#include <sys/stat.h>

#include <memory>

#include "ovwin/error.h"
#include "ovwin/path.h"
#include "process_fixture.h"
#include "support/scratch.h"
#include "system/command_line.h"
#include "system/program_resolution.h"

namespace {

using proctest::wide;

// Checks the two steps that turn a spawn request into something that can be started. The first two
// tests append quoted arguments to a command line, comparing the exact text written and then
// splitting a whole line back into its arguments. The fixture below prepares a current folder with
// known files, against which program names are resolved in place.
TEST(SpawnCommandLine, EachArgumentIsQuoted) {
  struct Case {
    const char16_t* argument;
    const char16_t* written;
  };
  const Case cases[] = {
      {u"abc", u" \"abc\""},
      {u"a\\b", u" \"a\\b\""},
      {u"", u" \"\""},
      {u"a b", u" \"a b\""},
      {u"say \"hi\"", u" \"say \\\"hi\\\"\""},
      {u"C:\\my dir\\", u" \"C:\\my dir\\\\\""},
      {u"\\\"", u" \"\\\\\\\"\""},
  };
  for (const Case& c : cases) {
    std::u16string line;
    vext::appendQuotedArgument(line, c.argument);
    EXPECT_EQ(ovwin::toUtf8(line), ovwin::toUtf8(c.written)) << ovwin::toUtf8(c.argument);
  }
}

TEST(SpawnCommandLine, ArgumentsComeBackWholeFromTheSplitter) {
  const std::vector<std::u16string> arguments = {
      u"plain",  u"two words", u"a\" \"b",   u"x\\\" y",      u"\\\\",          u"\"",
      u"\"\"",   u"",          u"tab\there", u"new\nline",    u"end\\",         u"\\\\\"\\",
      u"%PATH%", u"a^&b|c",    u"\xe9t\xe9", u"\" --evil \"", u"trailing \\\\",
  };
  std::u16string line;
  for (const auto& a : arguments)
    vext::appendQuotedArgument(line, a);
  const std::vector<std::u16string> split = ovwin::splitCommandLine(line);
  // One more than was appended, for the empty program word in front. A wrong count must stop the
  // test here, since the loop indexes split by position.
  ASSERT_EQ(split.size(), arguments.size() + 1);
  EXPECT_EQ(split[0], u"") << "the command line starts with a space: no program word";
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    EXPECT_EQ(ovwin::toUtf8(split[i + 1]), ovwin::toUtf8(arguments[i]));
  }
}

class ProgramResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    // The result of mkdir is not checked, so a folder that already exists does no harm.
    folder_ = test::scratchBase() + "/resolve";
    ::mkdir(folder_.c_str(), 0700);
    test::writeFile(folder_ + "/tool", "x");
    test::writeFile(folder_ + "/other.exe", "x");
    here_ = std::make_unique<test::CurrentFolder>(folder_);
  }
  std::string folder_;
  std::unique_ptr<test::CurrentFolder> here_;
};

TEST_F(ProgramResolution, NamesFoundAndNotFound) {
  struct Case {
    std::u16string text;
    std::u16string resolved;  // empty: not found
    DWORD error;
  };
  const std::u16string binForm = ovwin::toWindowsPath(OV_BIN_DIR);
  const std::u16string folderForm = ovwin::toWindowsPath(folder_);
  // The two 'x' names fail alike: 1020 characters plus ".exe" make 1024.
  const Case cases[] = {
      {u"other", u"other.exe", 0},           // a file of that name in the current folder: as it is
      {u"OTHER.EXE", u"OTHER.EXE", 0},       // found without regard to case, left unchanged
      {u"tool", folderForm + u"\\tool", 0},  // no tool.exe: the search's ".exe" rule
      {u"TOOL.EXE", u"", ERROR_FILE_NOT_FOUND},
      {u"ovtestprog", binForm + u"\\ovtestprog", 0},
      {u"ovtestprog.exe", binForm + u"\\ovtestprog", 0},
      {u"no-such-program", u"", ERROR_FILE_NOT_FOUND},
      {std::u16string(1024, u'x'), u"", ERROR_FILENAME_EXCED_RANGE},
      {std::u16string(1020, u'x'), u"", ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Case& c : cases) {
    // A copy, because resolveProgram rewrites its argument and c.text is still needed for the
    // messages.
    std::u16string program = c.text;
    // Cleared so that an error left by an earlier case cannot pass for this one's.
    SetLastError(0);
    const bool found = vext::resolveProgram(program);
    EXPECT_EQ(found, !c.resolved.empty()) << ovwin::toUtf8(c.text.substr(0, 40));
    if (found) {
      EXPECT_EQ(ovwin::toUtf8(program), ovwin::toUtf8(c.resolved));
    } else {
      EXPECT_EQ(GetLastError(), c.error) << ovwin::toUtf8(c.text.substr(0, 40));
    }
  }
  std::u16string sh = u"sh";
  // Fatal on failure: an unresolved "sh" has two characters, and size() - 3 would wrap around.
  ASSERT_TRUE(vext::resolveProgram(sh));
  // Only the ending is compared, as the folder holding sh depends on the machine.
  EXPECT_EQ(sh.substr(sh.size() - 3), u"\\sh");
}

}  // namespace
