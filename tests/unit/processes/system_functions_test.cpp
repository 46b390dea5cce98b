// The system functions called from LISP: results, lastSystemError, the handles the module
// keeps and closes, and what reaches the program it starts.
#include <unistd.h>

#include "frame/messages.h"
#include "ovwin/desktop.h"
#include "ovwin/error.h"
#include "process/process_table.h"
#include "process_fixture.h"
#include "support/module_host.h"
#include "support/scratch.h"

namespace {

using test::readFile;
using test::scratchBase;

class SystemFunctions : public test::ModuleHostTest {
 protected:
  // A LISP text literal of a POSIX path.
  static std::u16string lispText(const std::string& s) { return test::lit(ovwin::fromUtf8(s)); }
};

TEST_F(SystemFunctions, SpawnedArgumentsArriveWhole) {
  const std::string out = scratchBase() + "/spawn-args.txt";
  // The script's texts: a b | say "hi" | C:\dir\ | (empty) | x" "y | \" | tab<TAB>nl<LF>
  EXPECT_EQ(eval8(u"(VEXT-SYS-SPAWN 1 \"ovtestprog\" \"echo\" " + lispText(out) +
                  u" \"a b\" \"say \\\"hi\\\"\" \"C:\\\\dir\\\\\" \"\" \"x\\\" \\\"y\" "
                  u"\"\\\\\\\"\" \"tab\\tnl\\n\")"),
            "0");
  // argv[0] is the program found: the command line holds only the arguments.
  EXPECT_EQ(readFile(out),
            proctest::testProgram() + "\na b\nsay \"hi\"\nC:\\dir\\\n\nx\" \"y\n\\\"\ntab\tnl\n\n");
}

TEST_F(SystemFunctions, SpawnWithoutWaitKeepsTheProcessHandleAndClosesTheThreadHandle) {
  const std::string first = eval8(u"(VEXT-SYS-SPAWN 0 \"ovtestprog\" \"sleep\" \"30000\")");
  const int h = std::stoi(first);
  ASSERT_GT(h, 0);
  ASSERT_LE(h, 32767);
  DWORD flags = 0;
  WORD show = 0;
  const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(h));
  ASSERT_TRUE(ovwin::processStartState(handle, flags, show));
  EXPECT_EQ(flags, STARTF_USESHOWWINDOW);
  EXPECT_EQ(show, SW_SHOW);
  // Waited spawns close their handles too: the values stay where they were.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(eval8(u"(VEXT-SYS-SPAWN 1 \"ovtestprog\" \"exit\" \"2\")"), "2");
  const int next = std::stoi(eval8(u"(VEXT-SYS-SPAWN 2 \"ovtestprog\" \"sleep\" \"30000\")"));
  EXPECT_EQ(next, h + 4) << "the first spawn's thread handle was closed and its value reused";
  ASSERT_TRUE(ovwin::processStartState(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(next)),
                                       flags, show));
  EXPECT_EQ(show, SW_MINIMIZE);
  for (int v : {h, next}) {
    EXPECT_EQ(eval8(u"(VEXT-SYS-TERM " + ovwin::fromUtf8(std::to_string(v)) + u")"), "T");
  }
  // The module never closes a handle it answered: still usable after the process ended.
  EXPECT_EQ(eval8(u"(VEXT-SYS-WAIT " + ovwin::fromUtf8(std::to_string(h)) + u")"), "1");
  EXPECT_EQ(eval8(u"(VEXT-SYS-WAIT " + ovwin::fromUtf8(std::to_string(h)) + u" 0)"), "1");
}

// Every 16-bit handle value held, as 8 191 spawns in the background leave them: a waited
// spawn still runs its program, and the layer hands its process a handle of the general range
// that works as any other; a spawn in the background is refused before anything starts.
TEST_F(SystemFunctions, OnceTheSmallHandlesAreTakenOnlyBackgroundSpawnsFail) {
  // Given back on every way out, so that a failure here leaves later tests their values.
  struct Held {
    std::vector<HANDLE> values;
    ~Held() {
      for (HANDLE h : values)
        ovwin::detail::releaseHandleValue(h);
    }
  } held;
  while (HANDLE h = ovwin::detail::reserveHandleValue())
    held.values.push_back(h);
  // All 8 191 when the test runs alone; fewer when earlier tests of this process left
  // handles that the module answered open, as it always does.
  ASSERT_LE(held.values.size(), 8191u);
  ASSERT_GT(held.values.size(), 8100u);
  ASSERT_FALSE(ovwin::smallProcessHandleFree());
  EXPECT_EQ(eval8(u"(VEXT-SYS-SPAWN 1 \"ovtestprog\" \"exit\" \"3\")"), "3");
  vext::lastSystemError = 0;
  EXPECT_EQ(eval8(u"(VEXT-SYS-SPAWN 0 \"ovtestprog\" \"exit\" \"4\")"), "-1");
  EXPECT_EQ(vext::lastSystemError, ERROR_TOO_MANY_OPEN_FILES);

  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(proctest::start(u"t exit 5", pi));
  EXPECT_GE(reinterpret_cast<std::uintptr_t>(pi.hProcess), 0x10000u);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  for (HANDLE h : held.values)
    ovwin::detail::releaseHandleValue(h);
  held.values.clear();
  EXPECT_TRUE(ovwin::smallProcessHandleFree());
}

TEST_F(SystemFunctions, WaitAndTermTouchOnlyHandlesThatSpawnAnswered) {
  // Values that are open handles of the layer, but not answers of VEXT-SYS-SPAWN.
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(proctest::start(u"t sleep 30000", pi));
  const std::u16string own =
      ovwin::fromUtf8(std::to_string(reinterpret_cast<std::intptr_t>(pi.hProcess)));
  for (const std::u16string& call :
       std::vector<std::u16string>{u"(VEXT-SYS-WAIT -1)", u"(VEXT-SYS-WAIT -1 0)",
                                   u"(VEXT-SYS-WAIT " + own + u" 0)", u"(VEXT-SYS-WAIT 32767)"}) {
    vext::lastSystemError = 0;
    EXPECT_EQ(eval8(call), "-1") << ovwin::toUtf8(call);
    EXPECT_EQ(vext::lastSystemError, ERROR_INVALID_HANDLE);
  }
  for (const std::u16string& call :
       std::vector<std::u16string>{u"(VEXT-SYS-TERM -1)", u"(VEXT-SYS-TERM " + own + u")"}) {
    vext::lastSystemError = 0;
    EXPECT_EQ(eval8(call), "nil") << ovwin::toUtf8(call);
    EXPECT_EQ(vext::lastSystemError, ERROR_INVALID_HANDLE);
  }
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE) << "TERM of a handle it did not answer reached the platform";
  TerminateProcess(pi.hProcess, 0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST_F(SystemFunctions, WaitTimeOutRecordsWhatTheThreadHeld) {
  const std::u16string h =
      ovwin::fromUtf8(eval8(u"(VEXT-SYS-SPAWN 0 \"ovtestprog\" \"sleep\" \"30000\")"));
  SetLastError(4321);
  EXPECT_EQ(eval8(u"(VEXT-SYS-WAIT " + h + u" 0)"), "-1");
  EXPECT_EQ(vext::lastSystemError, 4321u);
  EXPECT_EQ(eval8(u"(VEXT-SYS-TERM " + h + u")"), "T");
  EXPECT_EQ(eval8(u"(VEXT-SYS-WAIT " + h + u" nil)"), "1");
  vext::lastSystemError = 0;
  EXPECT_EQ(eval8(u"(VEXT-SYS-TERM " + h + u")"), "nil");
  EXPECT_EQ(vext::lastSystemError, ERROR_ACCESS_DENIED);
}

TEST_F(SystemFunctions, SpawnFailuresRecordTheirError) {
  struct Case {
    std::u16string call;
    DWORD error;
  };
  const std::string noExec = scratchBase() + "/plain.exe";
  test::writeFile(noExec, "data");
  const Case cases[] = {
      {u"(VEXT-SYS-SPAWN 0 \"no-such-program\")", ERROR_FILE_NOT_FOUND},
      {u"(VEXT-SYS-SPAWN 1 \"no-such-program\")", ERROR_FILE_NOT_FOUND},
      {u"(VEXT-SYS-SPAWN 0 " + lispText(noExec) + u")", ERROR_ACCESS_DENIED},
      {u"(VEXT-SYS-SPAWN 0 \"" + std::u16string(1100, u'p') + u"\")", ERROR_FILENAME_EXCED_RANGE},
      {u"(VEXT-SYS-SPAWN 1 \"ovtestprog\" \"" + std::u16string(4093, u'a') + u"\")",
       ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Case& c : cases) {
    vext::lastSystemError = 0;
    EXPECT_EQ(eval8(c.call), "-1") << ovwin::toUtf8(c.call.substr(0, 60));
    EXPECT_EQ(vext::lastSystemError, c.error) << ovwin::toUtf8(c.call.substr(0, 60));
  }
  // The longest command line that fits: a space, two quotes and 4092 characters.
  EXPECT_EQ(eval8(u"(VEXT-SYS-SPAWN 1 \"ovtestprog\" \"" + std::u16string(4092, u'a') + u"\")"),
            "100");
}

TEST_F(SystemFunctions, BadArgumentListsStartNothing) {
  const std::string out = scratchBase() + "/never.txt";
  const std::u16string file = lispText(out);
  struct Case {
    std::u16string call;
    const char* message;
  };
  const Case cases[] = {
      {u"(VEXT-SYS-SPAWN)", "VEXT-SYS-SPAWN: bad arguments"},
      {u"(VEXT-SYS-SPAWN \"ovtestprog\")", "VEXT-SYS-SPAWN: bad arguments"},
      {u"(VEXT-SYS-SPAWN 70000 \"ovtestprog\")", "VEXT-SYS-SPAWN: bad arguments"},
      {u"(VEXT-SYS-SPAWN -1 \"ovtestprog\" \"echo\" " + file + u")", "VEXT-SYS-SPAWN: bad"},
      {u"(VEXT-SYS-SPAWN 1 \"\")", "VEXT-SYS-SPAWN: bad arguments"},
      {u"(VEXT-SYS-SPAWN 1)", "VEXT-SYS-SPAWN: bad arguments"},
      {u"(VEXT-SYS-SPAWN 1 5)", "VEXT-SYS-SPAWN: bad arguments"},
      {u"(VEXT-SYS-SPAWN 1 \"ovtestprog\" \"echo\" " + file + u" 5)", "VEXT-SYS-SPAWN: bad"},
      {u"(VEXT-SYS-SPAWN 1 \"ovtestprog\" \"echo\" " + file + u" nil)", "VEXT-SYS-SPAWN: bad"},
      {u"(VEXT-SYS-WAIT)", "VEXT-SYS-WAIT: bad arguments"},
      {u"(VEXT-SYS-WAIT 0)", "VEXT-SYS-WAIT: bad arguments"},
      {u"(VEXT-SYS-WAIT 1.0)", "VEXT-SYS-WAIT: bad arguments"},
      {u"(VEXT-SYS-WAIT 70000)", "VEXT-SYS-WAIT: bad arguments"},
      {u"(VEXT-SYS-WAIT 1 \"x\")", "VEXT-SYS-WAIT: bad arguments"},
      {u"(VEXT-SYS-WAIT 1 nil 0)", "VEXT-SYS-WAIT: bad arguments"},
      {u"(VEXT-SYS-TERM)", "VEXT-SYS-TERM: bad arguments"},
      {u"(VEXT-SYS-TERM 0)", "VEXT-SYS-TERM: bad arguments"},
      {u"(VEXT-SYS-TERM 1 1)", "VEXT-SYS-TERM: bad arguments"},
      {u"(VEXT-SYS-TERM \"1\")", "VEXT-SYS-TERM: bad arguments"},
  };
  for (const Case& c : cases) {
    host_->clearOutput();
    EXPECT_EQ(eval8(c.call).rfind("error: ", 0), 0u) << ovwin::toUtf8(c.call);
    EXPECT_NE(printed().find(c.message), std::string::npos) << ovwin::toUtf8(c.call);
  }
  EXPECT_EQ(readFile(out), "<missing>") << "a refused call started the program";
}

TEST_F(SystemFunctions, SmallFunctionsRecordAsTheirTableSays) {
  ovwin::desktop::useDriver(ovwin::desktop::DriverKind::Scripted);
  SetLastError(1234);
  EXPECT_EQ(eval8(u"(VEXT-SYS-BEEP -1 \"ignored\")"), "nil");
  EXPECT_EQ(vext::lastSystemError, 1234u) << "recorded after a successful beep as well";
  EXPECT_EQ(ovwin::desktop::beeps(), std::vector<UINT>{0xFFFFFFFFu});

  SetLastError(55);
  EXPECT_EQ(eval8(u"(VEXT-SYS-FOREGROUND 1 2)"), "nil");
  EXPECT_EQ(vext::lastSystemError, 55u);
  ASSERT_EQ(ovwin::desktop::shown().size(), 2u);
  EXPECT_EQ(ovwin::desktop::shown()[1].kind, u"foreground");

  SetLastError(66);
  EXPECT_EQ(eval8(u"(VEXT-SYS-COMMAND \"exit 9\" 1)"), "9");
  EXPECT_EQ(vext::lastSystemError, 66u);

  vext::lastSystemError = 77;
  ovwin::desktop::setKeyDown(VK_SHIFT, true);
  EXPECT_EQ(eval8(u"(VEXT-SYS-KEYSTATE 16)"), "-32768");
  EXPECT_EQ(eval8(u"(VEXT-SYS-PROCID \"x\")"), std::to_string(::getpid()));
  EXPECT_EQ(eval8(u"(VEXT-SYS-SLEEP -5)"), "nil");
  EXPECT_EQ(vext::lastSystemError, 77u) << "KEYSTATE, PROCID and SLEEP leave it alone";
}

}  // namespace
