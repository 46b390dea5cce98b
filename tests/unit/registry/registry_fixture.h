// A private registry folder and Windows folder for each test, so hives and INI files start
// empty, and the machine hive's writability is chosen by the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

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

}  // namespace regtest
