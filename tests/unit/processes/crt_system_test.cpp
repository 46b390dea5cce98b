// _wsystem: the interpreter's exit status as it is, the command text unchanged.
#include <signal.h>

#include "ovwin/crt_system.h"
#include "process_fixture.h"
#include "support/scratch.h"

namespace {

// Runs shell commands through _wsystem and checks the status it returns and, through a scratch
// file, the text the shell received.
TEST(WSystem, AnswersTheInterpretersExitStatus) {
  EXPECT_EQ(_wsystem(u"exit 0"), 0);
  EXPECT_EQ(_wsystem(u"exit 3"), 3);
  // Just the low eight bits of an exit status survive: 300 becomes 44.
  EXPECT_EQ(_wsystem(u"exit 300"), 300 & 0xFF);
  EXPECT_EQ(_wsystem(u"no-such-command-here 2>/dev/null"), 127);
  EXPECT_EQ(_wsystem(u"kill -TERM $$"), 128 + SIGTERM);
  EXPECT_NE(_wsystem(nullptr), 0);
}

TEST(WSystem, RunsTheTextUnchanged) {
  const std::string out = test::scratchBase() + "/system.txt";
  // Single quotes keep $HOME literal, and \xe9 must reach the shell as UTF-8.
  const std::u16string command =
      u"printf '%s|' \"a b\" '$HOME' \xe9 > '" + proctest::wide(out) + u"'";
  EXPECT_EQ(_wsystem(command.c_str()), 0);
  EXPECT_EQ(test::readFile(out), "a b|$HOME|\xc3\xa9|");
}

}  // namespace
