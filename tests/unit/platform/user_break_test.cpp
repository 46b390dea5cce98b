// The user's break itself: raised and cleared, the descriptor that waits poll, and what
// SIGINT does while a UserBreakSignal lives: the first raises the break, a second one while
// it is pending ends the process as SIGINT does. The signal cases run in a child process.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ovwin/user_break.h"

namespace {

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

TEST(UserBreak, RaisedUntilClearedAndSeenByItsDescriptor) {
  const int fd = ovwin::userBreakDescriptor();
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(ovwin::userBreak());
  EXPECT_FALSE(readable(fd));
  ovwin::raiseUserBreak();
  ovwin::raiseUserBreak();
  EXPECT_TRUE(ovwin::userBreak());
  EXPECT_TRUE(readable(fd));
  ovwin::clearUserBreak();
  EXPECT_FALSE(ovwin::userBreak());
  EXPECT_FALSE(readable(fd));
}

// The child's exit status, or 128 plus the signal that ended it.
int inChild(void (*body)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(UserBreak, SigintRaisesItOnceAndEndsTheProcessTheSecondTime) {
  // One SIGINT: the break, and the process goes on.
  EXPECT_EQ(inChild([] {
              const ovwin::UserBreakSignal interrupts;
              ::raise(SIGINT);
              ::_exit(ovwin::userBreak() ? 7 : 1);
            }),
            7);
  // Another while the break is pending: as SIGINT would without the handler.
  EXPECT_EQ(inChild([] {
              const ovwin::UserBreakSignal interrupts;
              ::raise(SIGINT);
              ::raise(SIGINT);
              ::_exit(1);
            }),
            128 + SIGINT);
  // Once the outermost object has gone, SIGINT does what it did before: here, nothing.
  EXPECT_EQ(inChild([] {
              ::signal(SIGINT, SIG_IGN);
              {
                const ovwin::UserBreakSignal outer;
                const ovwin::UserBreakSignal inner;
              }
              ovwin::clearUserBreak();
              ::raise(SIGINT);
              ::_exit(ovwin::userBreak() ? 1 : 7);
            }),
            7);
}

}  // namespace
