// _wsystem: /bin/sh -c with the command, waiting for that one child by its pid so that no
// other child of the host is collected.
#include "ovwin/crt_system.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/boundary.h"
#include "ovwin/error.h"
#include "ovwin/text.h"
#include "spawn_attributes.h"

// Runs one command through the shell and turns its wait status into a single int; a failure to
// start it or to wait for it gives -1 with both errno and the last error set.
extern char** environ;

namespace {

constexpr const char* kInterpreter = "/bin/sh";

int fail(int err) noexcept {
  errno = err;
  ovwin::setLastErrorFromErrno(err);
  return -1;
}

}  // namespace

int _wsystem(const WCHAR* command) noexcept {
  if (!command) {
    if (::access(kInterpreter, X_OK) == 0) return 1;
    errno = ENOENT;
    return 0;
  }
  const auto failed = [] { return fail(ENOMEM); };
  return ovwin::detail::guardedOr(failed, [&] {
    std::string text = ovwin::toUtf8(ovwin::wideView(command));
    std::string name = "sh";
    std::string option = "-c";
    char* argv[] = {name.data(), option.data(), text.data(), nullptr};
    ovwin::detail::SpawnAttributes spawn;
    if (!spawn.ok()) return fail(ENOMEM);
    pid_t pid = 0;
    const int rc =
        ::posix_spawn(&pid, kInterpreter, spawn.actions(), spawn.attributes(), argv, environ);
    // posix_spawn returns its error number instead of setting errno, so rc is what gets passed on.
    if (rc != 0) return fail(rc);
    int status = 0;
    // A signal handler can interrupt the wait while the child is still uncollected, so EINTR waits
    // again.
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return fail(errno);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A shell ended by signal 9 gives 128 + 9 = 137.
    return 128 + WTERMSIG(status);
  });
}
