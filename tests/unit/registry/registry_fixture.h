// A private registry folder and Windows folder for each test, so hives and INI files start
// empty, and the machine hive's writability is chosen by the test.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/scratch.h"

extern char** environ;

namespace regtest {

// The registry and the Windows folder in a scratch folder while the object lives.
class ScratchSettings {
 public:
  ScratchSettings() {
    setenv("OVWIN_REGISTRY_DIR", scratch_.path("registry").c_str(), 1);
    setenv("OVWIN_WINDOWS_DIR", scratch_.path("windows").c_str(), 1);
    setMachineWritable(false);
  }
  ~ScratchSettings() {
    unsetenv("OVWIN_REGISTRY_DIR");
    unsetenv("OVWIN_WINDOWS_DIR");
    unsetenv("OVWIN_HKLM_WRITABLE");
  }
  ScratchSettings(const ScratchSettings&) = delete;
  ScratchSettings& operator=(const ScratchSettings&) = delete;

  static void setMachineWritable(bool on) {
    if (on) {
      setenv("OVWIN_HKLM_WRITABLE", "1", 1);
    } else {
      unsetenv("OVWIN_HKLM_WRITABLE");
    }
  }
  const test::Scratch& scratch() const { return scratch_; }
  const std::string& dir() const { return scratch_.root(); }

 private:
  test::Scratch scratch_{"regtest"};
};

// The same for the whole of each test.
class ScratchConfig : public ::testing::Test {
 protected:
  static void setMachineWritable(bool on) { ScratchSettings::setMachineWritable(on); }
  const test::Scratch& scratch() const { return settings_.scratch(); }
  const std::string& dir() const { return settings_.dir(); }

 private:
  ScratchSettings settings_;
};

// Starts tests/tools' reg_writer with these arguments; its process id, or -1.
inline int runWriter(const std::vector<std::string>& args) {
  std::string program = std::string(OV_BIN_DIR) + "/reg_writer";
  std::vector<std::string> copy = args;
  std::vector<char*> argv{program.data()};
  for (std::string& a : copy)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// The exit status of a started writer; -1 when it did not exit normally.
inline int waitFor(int pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace regtest
