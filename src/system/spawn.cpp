// VEXT-SYS-SPAWN: starts a program with arguments; either waits for it and answers its exit
// code, or answers its process handle at once.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/error.h"
#include "ovwin/process.h"
#include "ovwin/text.h"
#include "system/command_line.h"
#include "system/program_resolution.h"
#include "system/scoped_handle.h"
#include "system/spawned_handles.h"

namespace vext {

namespace {

constexpr std::int32_t kWaitBit = 1;
constexpr std::int32_t kMinimisedBit = 2;

int answerFailure() {
  recordSystemError();
  ovedRetInt(-1);
  return kFuncResult;
}

}  // namespace

int sysSpawn() {
  ArgCursor args(ovedGetArgs());
  std::int32_t flags = 0;
  if (!args.takeShort(flags)) return reportError(34);
  std::u16string program;
  const WCHAR* text = nullptr;
  if (args.takeText(text)) program = ovwin::wideView(text);
  if (flags == -1 || program.empty()) return reportError(34);

  std::u16string commandLine;
  while (!args.atEnd()) {
    const WCHAR* argument = nullptr;
    if (!args.takeText(argument)) return reportError(34);
    appendQuotedArgument(commandLine, ovwin::wideView(argument));
  }
  if (commandLine.size() > kCommandLineMax) {
    // Cutting it would start the program with other arguments than the script gave.
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return answerFailure();
  }

  STARTUPINFOW startup{};
  GetStartupInfoW(&startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = (flags & kMinimisedBit) ? SW_MINIMIZE : SW_SHOW;

  if (!resolveProgram(program)) return answerFailure();

  const bool wait = (flags & kWaitBit) != 0;
  if (!wait) {
    // The script holds every handle it was answered for as long as the host runs; once
    // they fill the 16-bit values, a program started in the background could not be
    // answered, so none starts. A waited spawn answers no handle and always starts.
    if (!ovwin::smallProcessHandleFree()) {
      SetLastError(ERROR_TOO_MANY_OPEN_FILES);
      return answerFailure();
    }
    reserveSpawnedHandle();
  }
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &info)) {
    return answerFailure();
  }
  ScopedHandle thread(info.hThread);
  ScopedHandle process(info.hProcess);

  if (!wait) {
    const auto value = reinterpret_cast<std::uintptr_t>(process.get());
    if (value > 0x7FFF) {
      // Only another thread starting processes in between can make this happen.
      TerminateProcess(process.get(), 1);
      SetLastError(ERROR_TOO_MANY_OPEN_FILES);
      return answerFailure();
    }
    // The handle is the script's from now on: it stays open for as long as the host runs.
    const auto handle =
        static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(process.release()));
    rememberSpawnedHandle(handle);
    ovedRetInt(handle);
    return kFuncResult;
  }
  std::int32_t result = -1;
  if (WaitForSingleObject(process.get(), INFINITE) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(process.get(), &code)) result = static_cast<std::int32_t>(code);
  } else if (GetLastError() == ERROR_OPERATION_ABORTED && ovedUserBreak()) {
    // The user's break ended the wait: the program runs on, the call fails.
    recordSystemError();
    return reportError(47);
  }
  ovedRetInt(result);
  return kFuncResult;
}

}  // namespace vext
