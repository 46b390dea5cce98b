// CreateProcessW: resolves the program, builds argv from the command line by the Windows
// rules and the environment block, starts the child with posix_spawn, opens its pidfd and
// hands it to the reaper.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/boundary.h"
#include "core/handle_table.h"
#include "ovwin/error.h"
#include "ovwin/path.h"
#include "ovwin/process.h"
#include "ovwin/text.h"
#include "process_table.h"
#include "program_path.h"
#include "reaper.h"
#include "spawn_attributes.h"

extern char** environ;

namespace ovwin {

namespace {

// The POSIX program path, or empty with the last error set.
std::string programPath(LPCWSTR applicationName, const std::vector<std::u16string>& words) {
  std::u16string name;
  if (applicationName && *applicationName) {
    name = wideView(applicationName);
  } else if (!words.empty() && !words[0].empty()) {
    // No application name: the first word is searched for as a program.
    WCHAR found[4096];
    const DWORD length = SearchPathW(nullptr, words[0].c_str(), u".exe", 4096, found, nullptr);
    if (length == 0) return {};
    if (length >= 4096) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return {};
    }
    name.assign(found, length);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
  }
  const std::string posix = toPosixPath(name);
  if (posix.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  // Only a name ending in ".exe" can be started by another name than its own; any other is
  // started as it stands, and exec gives the precise error (a missing folder, a folder, no
  // permission).
  if (!detail::endsWithExe(posix)) return posix;
  const std::string existing = detail::existingFile(posix);
  return existing.empty() ? posix : existing;
}

// A handle object with the lowest free small value, or with none when every small value is
// taken: it then gets a value of the general range when it is added to the table.
std::shared_ptr<detail::ProcessHandle> makeHandle(
    const std::shared_ptr<detail::ProcessRecord>& record, detail::HandleKind kind) {
  const HANDLE value = detail::reserveHandleValue();
  try {
    return std::make_shared<detail::ProcessHandle>(record, kind, value);
  } catch (...) {
    detail::releaseHandleValue(value);
    throw;
  }
}

// Puts a handle object in the table under its small value or a general one; false when there
// is no memory for it.
bool publish(const std::shared_ptr<detail::ProcessHandle>& object, HANDLE& handle) {
  if (object->value()) {
    handle = object->value();
    return addHandleAt(handle, object);
  }
  handle = addHandle(object);
  return handle != INVALID_HANDLE_VALUE;
}

bool folderExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// NAME=value texts of an environment block, ended by an empty one.
template <class Char>
std::vector<std::string> blockEntries(const Char* block) {
  std::vector<std::string> entries;
  while (*block) {
    std::size_t length = 0;
    while (block[length])
      ++length;
    if constexpr (sizeof(Char) == 1) {
      entries.emplace_back(block, length);
    } else {
      entries.push_back(toUtf8(std::u16string_view(block, length)));
    }
    block += length + 1;
  }
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  out.reserve(texts.size() + 1);
  for (std::string& t : texts)
    out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

BOOL createProcess(LPCWSTR applicationName, LPWSTR commandLine, BOOL inheritHandles,
                   DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                   const STARTUPINFOW& startupInfo, PROCESS_INFORMATION& info) {
  const std::vector<std::u16string> words = splitCommandLine(wideView(commandLine));
  const std::string program = programPath(applicationName, words);
  if (program.empty()) return FALSE;

  std::vector<std::string> argTexts;
  argTexts.push_back(words.empty() || words[0].empty() ? program : toUtf8(words[0]));
  for (std::size_t i = 1; i < words.size(); ++i)
    argTexts.push_back(toUtf8(words[i]));
  std::vector<char*> argv = pointers(argTexts);

  std::vector<std::string> envTexts;
  std::vector<char*> envp;
  if (environment) {
    envTexts = (creationFlags & CREATE_UNICODE_ENVIRONMENT)
                   ? blockEntries(static_cast<const WCHAR*>(environment))
                   : blockEntries(static_cast<const char*>(environment));
    envp = pointers(envTexts);
  }

  const bool ownFolder = currentDirectory && *currentDirectory;
  const detail::SpawnAttributes* spawn =
      ownFolder || inheritHandles ? nullptr : detail::standardSpawnAttributes();
  std::optional<detail::SpawnAttributes> own;
  if (!spawn) {
    own.emplace();
    if (!own->ok()) return FALSE;
    if (ownFolder) {
      const std::string folder = toPosixPath(wideView(currentDirectory));
      if (folder.empty() || !folderExists(folder)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
      }
      if (!own->changeFolder(folder)) return FALSE;
    }
    if (!inheritHandles && !own->closeAboveStandard()) return FALSE;
    spawn = &*own;
  }

  if (!detail::ensureReaper()) return FALSE;
  auto record = std::make_shared<detail::ProcessRecord>();
  record->startFlags = startupInfo.dwFlags;
  record->showWindow = startupInfo.wShowWindow;
  // Everything that can fail for want of room is done before the child exists.
  const std::shared_ptr<detail::ProcessHandle> process =
      makeHandle(record, detail::HandleKind::Process);
  const std::shared_ptr<detail::ProcessHandle> thread =
      makeHandle(record, detail::HandleKind::Thread);
  {
    std::lock_guard lock(detail::processLock());
    detail::addProcess(record);
  }

  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, program.c_str(), spawn->actions(), spawn->attributes(), argv.data(),
                         environment ? envp.data() : environ);
  int pidfd = -1;
  if (rc == 0) {
    pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
      // Without a pidfd the child cannot be watched: end it now rather than leave it unseen.
      rc = errno;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  {
    std::lock_guard lock(detail::processLock());
    if (rc != 0) {
      detail::forgetProcess(record);
      setLastErrorFromErrno(rc);
      if (rc == ENOENT && !folderExists(program.substr(0, program.rfind('/') + 1))) {
        SetLastError(ERROR_PATH_NOT_FOUND);
      }
      return FALSE;
    }
    record->pid = pid;
    if (!detail::watchProcess(*record, pidfd)) {
      // The reaper could not watch it: end it now rather than leave it unseen.
      const int err = errno;
      ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      ::close(pidfd);
      detail::forgetProcess(record);
      setLastErrorFromErrno(err);
      return FALSE;
    }
  }
  HANDLE processHandle = nullptr;
  HANDLE threadHandle = nullptr;
  const bool processAdded = publish(process, processHandle);
  if (!processAdded || !publish(thread, threadHandle)) {
    // No memory to hand the process out: end it rather than leave it running unseen; the
    // reaper collects it.
    if (processAdded) removeHandle(processHandle);
    std::lock_guard lock(detail::processLock());
    ::syscall(SYS_pidfd_send_signal, record->pidfd, SIGKILL, nullptr, 0);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  info.hProcess = processHandle;
  info.hThread = threadHandle;
  info.dwProcessId = static_cast<DWORD>(pid);
  info.dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

}  // namespace

}  // namespace ovwin

void GetStartupInfoW(LPSTARTUPINFOW info) noexcept {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
  info->cb = sizeof *info;
}

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation) noexcept {
  if (!startupInfo || !processInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ovwin::detail::guarded(FALSE, [&]() -> BOOL {
    return ovwin::createProcess(applicationName, commandLine, inheritHandles, creationFlags,
                                environment, currentDirectory, *startupInfo, *processInformation);
  });
}
