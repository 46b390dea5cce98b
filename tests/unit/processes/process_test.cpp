// Starting processes, waiting for them, their exit codes, termination and their handles.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "ovwin/error.h"
#include "process_fixture.h"
#include "support/scratch.h"

// Starts the test program through CreateProcessW and checks both sides: what the host gets from
// waits, exit codes, errors and handles, and what the child saw of its arguments, folder,
// environment and descriptors. The child reports its side in a scratch file, which is read after
// the wait, since before that it may be unfinished. POSIX calls such as kill, waitid and
// posix_spawn give a second view of the same processes. The environ declared here is what
// posix_spawn passes to a child started without the layer.
extern char** environ;

namespace {

using proctest::runToEnd;
using proctest::start;
using proctest::wide;
using test::readFile;
using test::scratchBase;

// Holds the two handles of one started process and closes them at the end of the scope. It does
// not end the process, so tests that start a long sleep terminate or kill it themselves. A failed
// start is reported but does not stop the test, and pi then stays zeroed.
struct Started {
  PROCESS_INFORMATION pi{};
  explicit Started(const std::u16string& line) { EXPECT_TRUE(start(line, pi)); }
  ~Started() {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
};

TEST(Process, ExitCodesAsTheProgramEnds) {
  EXPECT_EQ(runToEnd(u"t exit 0"), 0u);
  EXPECT_EQ(runToEnd(u"t exit 3"), 3u);
  EXPECT_EQ(runToEnd(u"t exit 255"), 255u);
  EXPECT_EQ(runToEnd(u"t sleep 10 7"), 7u);
}

TEST(Process, RunningProcessTimesOutAndReportsStillActive) {
  Started p(u"t sleep 3000");
  SetLastError(1234);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(p.pi.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(p.pi.hProcess, 50), WAIT_TIMEOUT);
  // The wait of 0 just polls; the wait of 50 must last its full time before it reports the
  // time-out.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
  EXPECT_EQ(GetLastError(), 1234u);  // a time-out sets no error of its own
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(p.pi.hProcess, &code));
  // STILL_ACTIVE is 259, above the 255 that a POSIX exit status can reach, so it cannot be
  // mistaken for a normal exit code here.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(TerminateProcess(p.pi.hProcess, 9));
}

TEST(Process, TerminateGivesItsCodeAndFailsOnceEnded) {
  Started p(u"t sleep 30000");
  EXPECT_TRUE(TerminateProcess(p.pi.hProcess, 1));
  // Termination may still be under way when the call returns, so the wait comes before the code is
  // read.
  EXPECT_EQ(WaitForSingleObject(p.pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(p.pi.hProcess, &code));
  EXPECT_EQ(code, 1u);
  // The refused second call asks for code 2; reading the code again shows that the first one, 1,
  // was kept.
  EXPECT_FALSE(TerminateProcess(p.pi.hProcess, 2));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(GetExitCodeProcess(p.pi.hProcess, &code));
  EXPECT_EQ(code, 1u);
  // A handle stays usable any number of times.
  EXPECT_EQ(WaitForSingleObject(p.pi.hProcess, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(p.pi.hThread, 0), WAIT_OBJECT_0);
}

// TerminateProcess must notice that the process has ended even though no wait on its handle has
// said so. The loop stops when the process id is gone or when waitid sees the exit, and gives up
// after 1000 rounds of 5 ms.
TEST(Process, TerminateOfAnExitedButUnwaitedProcessFails) {
  Started p(u"t exit 4");
  // Let it end without waiting on it through the handle.
  for (int i = 0; i < 1000 && ::kill(static_cast<pid_t>(p.pi.dwProcessId), 0) == 0; ++i) {
    siginfo_t info{};
    // With WNOHANG, waitid also returns 0 when the child is still running, and si_pid, zeroed
    // above, then tells the two apart. WNOWAIT leaves the exit status uncollected, so the layer
    // can still obtain the code 4 checked below.
    if (::waitid(P_PID, p.pi.dwProcessId, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(TerminateProcess(p.pi.hProcess, 2));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  WaitForSingleObject(p.pi.hProcess, INFINITE);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(p.pi.hProcess, &code));
  EXPECT_EQ(code, 4u);
}

TEST(Process, SignalEndsWithOneHundredTwentyEightPlusItsNumber) {
  Started p(u"t sleep 30000");
  ASSERT_EQ(::kill(static_cast<pid_t>(p.pi.dwProcessId), SIGTERM), 0);
  EXPECT_EQ(WaitForSingleObject(p.pi.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(p.pi.hProcess, &code));
  EXPECT_EQ(code, 128u + SIGTERM);
}

TEST(Process, HandlesAreSmallPositiveAndOnlyThoseOfTheTableWork) {
  // Three rounds open two handles each, and Started closes them at the end of each round. Six
  // handles with at most two different values therefore means that closed values are reused.
  std::set<std::intptr_t> seen;
  for (int i = 0; i < 3; ++i) {
    Started p(u"t exit 0");
    for (HANDLE h : {p.pi.hProcess, p.pi.hThread}) {
      const auto v = reinterpret_cast<std::intptr_t>(h);
      EXPECT_GE(v, 1);
      EXPECT_LE(v, 32767);
      seen.insert(v);
    }
    EXPECT_NE(p.pi.hProcess, p.pi.hThread);
    WaitForSingleObject(p.pi.hProcess, INFINITE);
  }
  EXPECT_LE(seen.size(), 2u) << "closed values are handed out again";

  DWORD code = 0;
  // 30000 lies within the range accepted above but is not open, so a range check alone would not
  // refuse it. The error is read after each call because the next one sets it again.
  for (HANDLE bad : {HANDLE(nullptr), INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(30000)}) {
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(GetExitCodeProcess(bad, &code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(TerminateProcess(bad, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(bad));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }

  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(start(u"t exit 0", pi));
  EXPECT_FALSE(GetExitCodeProcess(pi.hThread, &code)) << "a thread handle is not a process";
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  // pi still holds the old value after the close. No process is started in between, so the value
  // has not been given to a new handle.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(pi.hProcess));
}

// Signal 0 sends nothing and just asks whether the process id exists. A zombie still counts as
// existing, so ESRCH means that its parent has collected it. Gives up after 2000 rounds of 5 ms,
// about ten seconds.
bool gone(pid_t pid) {
  for (int i = 0; i < 2000; ++i) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(Process, NoZombieIsLeftAndOtherChildrenAreNotTaken) {
  // A child of the host's own, started without the layer.
  pid_t own = 0;
  char name[] = "ovtestprog";
  char cmd[] = "exit";
  char code[] = "5";
  char* argv[] = {name, cmd, code, nullptr};
  ASSERT_EQ(::posix_spawn(&own, proctest::testProgram().c_str(), nullptr, nullptr, argv, environ),
            0);

  // Ended and waited for.
  PROCESS_INFORMATION waited{};
  ASSERT_TRUE(start(u"t exit 0", waited));
  WaitForSingleObject(waited.hProcess, INFINITE);
  EXPECT_TRUE(gone(static_cast<pid_t>(waited.dwProcessId)));
  CloseHandle(waited.hThread);
  CloseHandle(waited.hProcess);

  // Ended with nobody waiting, its handles closed at once.
  PROCESS_INFORMATION unwaited{};
  ASSERT_TRUE(start(u"t exit 0", unwaited));
  CloseHandle(unwaited.hThread);
  CloseHandle(unwaited.hProcess);
  EXPECT_TRUE(gone(static_cast<pid_t>(unwaited.dwProcessId)));

  // Had the layer waited for any child instead of its own, this exit status would have been taken
  // already and waitpid would fail.
  int status = 0;
  ASSERT_EQ(::waitpid(own, &status, 0), own) << "the layer must not collect other children";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
}

TEST(Process, ArgumentsArriveAsTheWindowsRulesSplitThem) {
  const std::string out = scratchBase() + "/args.txt";
  // The text is unescaped twice, first by C++ and then by the Windows rules. The folder argument
  // reaches the splitter as "C:\dir\\" in quotes, and the doubled backslash before the closing
  // quote becomes one. The empty pair of quotes must arrive as an empty line in the file.
  const std::u16string line = u"prog echo " + wide(out) +
                              u" plain \"two words\" say\\\"hi\\\" \"C:\\dir\\\\\" \"\" "
                              u"\"tab\tand\nline\" \xe9t\xe9";
  EXPECT_EQ(runToEnd(line), 0u);
  EXPECT_EQ(readFile(out),
            "prog\nplain\ntwo words\nsay\"hi\"\nC:\\dir\\\n\ntab\tand\nline\n\xc3\xa9t\xc3\xa9\n");
}

TEST(Process, EmptyProgramWordGivesTheApplicationAsArgvZero) {
  const std::string out = scratchBase() + "/argv0.txt";
  // The leading blank makes the first word empty. splitCommandLine alone would give an empty first
  // argument; the started program gets the application's path in its place.
  EXPECT_EQ(runToEnd(u" echo " + wide(out) + u" x"), 0u);
  EXPECT_EQ(readFile(out), proctest::testProgram() + "\nx\n");
}

TEST(Process, ApplicationNamesInWindowsFormAndTheExeRule) {
  const std::string out = scratchBase() + "/form.txt";
  // Z: stands for the root of the file system, and the file itself has no extension. The name
  // therefore works only if the drive, the backslashes and the upper-case ".EXE" are all
  // translated.
  std::u16string driveForm = u"Z:" + wide(proctest::testProgram()) + u".EXE";
  for (auto& c : driveForm) {
    if (c == u'/') c = u'\\';
  }
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(start(u"p echo " + wide(out), pi, driveForm.c_str()));
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(readFile(out), "p\n");
}

TEST(Process, ProgramsThatCannotStart) {
  const std::string data = scratchBase() + "/data.txt";
  test::writeFile(data, "not a program\n");
  ::chmod(data.c_str(), 0755);
  const std::string noExec = scratchBase() + "/noexec";
  test::writeFile(noExec, "#!/bin/sh\n");
  ::chmod(noExec.c_str(), 0644);
  struct Case {
    std::string app;
    DWORD error;
  };
  // A missing last name and a missing folder on the way give different errors. The noexec file
  // lacks just the execute permission, while data.txt has it but holds nothing that can be run.
  const Case cases[] = {
      {scratchBase() + "/no-such-program", ERROR_FILE_NOT_FOUND},
      {scratchBase() + "/no-such-folder/prog", ERROR_PATH_NOT_FOUND},
      {noExec, ERROR_ACCESS_DENIED},
      {scratchBase(), ERROR_ACCESS_DENIED},
      {data, ERROR_BAD_EXE_FORMAT},
  };
  for (const Case& c : cases) {
    PROCESS_INFORMATION pi{};
    const std::u16string app = wide(c.app);
    // Two neighbouring rows expect the same error, so one left over from the row before must not
    // satisfy the next.
    SetLastError(0);
    EXPECT_FALSE(start(u"x", pi, app.c_str())) << c.app;
    EXPECT_EQ(GetLastError(), c.error) << c.app;
  }
}

TEST(Process, WithoutApplicationNameTheFirstWordIsSearched) {
  // The executable's folder holds the test program.
  PROCESS_INFORMATION pi{};
  // CreateProcessW takes a writable command line, hence a string of its own and not a literal.
  // Exit code 6 shows that the program was found and also received its arguments.
  std::u16string line = u"ovtestprog exit 6";
  STARTUPINFOW si{};
  ASSERT_TRUE(
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 6u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST(Process, FolderEnvironmentAndShowWindowAreTheChilds) {
  const std::string out = scratchBase() + "/child.txt";
  const std::u16string app = wide(proctest::testProgram());
  STARTUPINFOW si{};
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_MINIMIZE;
  PROCESS_INFORMATION pi{};

  std::u16string line = u"p cwd " + wide(out);
  const std::u16string folder = u"Z:\\tmp";
  ASSERT_TRUE(CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             folder.c_str(), &si, &pi));
  DWORD flags = 0;
  WORD show = 0;
  // The start state is looked up by process handle, so it is read before the handle is closed.
  EXPECT_TRUE(ovwin::processStartState(pi.hProcess, flags, show));
  EXPECT_EQ(flags, STARTF_USESHOWWINDOW);
  EXPECT_EQ(show, SW_MINIMIZE);
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(readFile(out), "/tmp");

  line = u"p cwd " + wide(out);
  // No process is started here, so there are no new handles to close.
  EXPECT_FALSE(CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              u"Z:\\no\\such\\folder", &si, &pi));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);

  // Each entry ends with a null and the block with one more: the last \0 written here ends
  // OTHER=2, and the literal's own terminator ends the block. The flag passed below marks the
  // block as UTF-16.
  const char16_t block[] = u"OVTEST_ONE=\xe9\0OTHER=2\0";
  line = u"p env " + wide(out) + u" OVTEST_ONE";
  ASSERT_TRUE(CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE,
                             CREATE_UNICODE_ENVIRONMENT, const_cast<char16_t*>(block), nullptr, &si,
                             &pi));
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(readFile(out), "\xc3\xa9");
}

TEST(Process, HandlesAreInheritedOnlyWhenAsked) {
  const std::string out = scratchBase() + "/fds.txt";
  const int fd = ::open("/dev/null", O_RDONLY);  // not close-on-exec
  // Numbers 0 to 2 are the standard streams, which would say nothing about inheritance.
  ASSERT_GE(fd, 3);
  const std::string mine = std::to_string(fd) + "\n";
  const std::u16string app = wide(proctest::testProgram());
  for (const BOOL inherit : {FALSE, TRUE}) {
    std::u16string line = u"p fds " + wide(out);
    STARTUPINFOW si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, inherit, 0, nullptr,
                               nullptr, &si, &pi));
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const std::string fds = readFile(out);
    // The child lists one descriptor per line. Asking for a line break or the start of the file
    // before the number keeps 3 from matching inside 13.
    EXPECT_EQ(fds.find("\n" + mine) != std::string::npos || fds.rfind(mine, 0) == 0, inherit != 0)
        << fds;
  }
  ::close(fd);
}

TEST(Process, CurrentProcessAndSleep) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
  const auto before = std::chrono::steady_clock::now();
  Sleep(30);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(30));
}

}  // namespace

namespace {

// Waiters, the reaper and early closes at once: every waiter gets its own process's code.
TEST(Process, ConcurrentStartsAndWaitsKeepTheirOwnExitCodes) {
  std::vector<std::thread> threads;
  // The threads count their failures here, and the main thread checks the total once they have
  // been joined.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 15; ++i) {
        // Thread t uses the codes from t * 16 to t * 16 + 14, so no two of the 60 processes share
        // one (the highest is 62), and a code delivered to the wrong waiter shows up as a
        // mismatch.
        const int code = (t * 16 + i) % 250;
        const std::u16string line = u"t exit " + wide(std::to_string(code));
        PROCESS_INFORMATION pi{};
        if (!start(line, pi)) {
          ++wrong;
          continue;
        }
        CloseHandle(pi.hThread);
        if (i % 3 == 0) {  // left to the reaper
          CloseHandle(pi.hProcess);
          continue;
        }
        // The result is ignored on purpose: whether or not this short wait times out, the
        // unlimited one below must still succeed. Rounds with i % 3 == 2 go straight to that one.
        if (i % 3 == 1) WaitForSingleObject(pi.hProcess, 5);  // often a time-out first
        DWORD got = 0;
        if (WaitForSingleObject(pi.hProcess, INFINITE) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(pi.hProcess, &got) || got != static_cast<DWORD>(code)) {
          ++wrong;
        }
        CloseHandle(pi.hProcess);
      }
    });
  }
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
