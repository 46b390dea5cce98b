// A private registry folder and Windows folder for each test, so hives and INI files start
// empty, and the machine hive's writability is chosen by the test.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace regtest {

class ScratchConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("OVTEST_TMP");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/regtest.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    setenv("OVWIN_REGISTRY_DIR", (dir_ + "/registry").c_str(), 1);
    setenv("OVWIN_WINDOWS_DIR", (dir_ + "/windows").c_str(), 1);
    setMachineWritable(false);
  }
  void TearDown() override {
    unsetenv("OVWIN_REGISTRY_DIR");
    unsetenv("OVWIN_WINDOWS_DIR");
    unsetenv("OVWIN_HKLM_WRITABLE");
  }
  static void setMachineWritable(bool on) {
    if (on) {
      setenv("OVWIN_HKLM_WRITABLE", "1", 1);
    } else {
      unsetenv("OVWIN_HKLM_WRITABLE");
    }
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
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
