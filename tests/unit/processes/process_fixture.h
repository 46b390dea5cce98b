// Helpers shared by the process tests: the test program, and starting it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ovwin/process.h"
#include "ovwin/text.h"

namespace proctest {

inline std::string testProgram() {
  return std::string(OV_BIN_DIR) + "/ovtestprog";
}

inline std::u16string wide(const std::string& s) {
  return ovwin::fromUtf8(s);
}

// Starts the test program with that command line; the handles are closed by the caller.
inline bool start(const std::u16string& commandLine, PROCESS_INFORMATION& pi,
                  LPCWSTR application = nullptr) {
  const std::u16string app = application ? std::u16string(application) : wide(testProgram());
  std::u16string line = commandLine;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  return CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &si, &pi) != FALSE;
}

// Starts, waits for and closes a run of the test program; answers its exit code.
inline DWORD runToEnd(const std::u16string& commandLine) {
  PROCESS_INFORMATION pi{};
  if (!start(commandLine, pi)) return 0xDEADu;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0xBEEFu;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

}  // namespace proctest
