// The desktop under test: the scripted driver with an empty record and queue, a resource
// file of test dialogs loaded as data and made the current resource module, and helpers
// that queue answers and find what was recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovwin/desktop.h"
#include "ovwin/module.h"
#include "ovwin/resource.h"
#include "support/scratch.h"

namespace desktoptest {

namespace desktop = ovwin::desktop;

// Template 200: a label, two edit boxes and three buttons. Template 201: a text only.
inline constexpr const char* kTestResources =
    "OVRES 1\n"
    "DIALOG 200 \"Test dialog\"\n"
    "CONTROL 10 STATIC \"Name:\"\n"
    "CONTROL 11 EDIT \"first\"\n"
    "CONTROL 12 EDIT \"second\"\n"
    "CONTROL 1 BUTTON \"OK\"\n"
    "CONTROL 2 BUTTON \"Cancel\"\n"
    "CONTROL 13 BUTTON \"&Apply\"\n"
    "END\n"
    "DIALOG 201 \"Progress\"\n"
    "CONTROL 20 STATIC \"\"\n"
    "END\n";

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop::useDriver(desktop::DriverKind::Scripted);
    path_ = test::scratchBase() + "/desktop-test.res";
    test::writeFile(path_, kTestResources);
    const std::u16string name(path_.begin(), path_.end());
    resources_ = LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(resources_, nullptr);
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(resources_);
  }
  void TearDown() override {
    AfxSetResourceHandle(previous_);
    FreeLibrary(resources_);
    desktop::useDriver(desktop::DriverKind::Scripted);
  }

  // Queues answers written in the answers-file format.
  static void answer(const std::string& lines) {
    std::vector<desktop::Answer> answers;
    std::u16string why;
    ASSERT_TRUE(desktop::parseAnswers(lines, answers, why)) << std::string(why.begin(), why.end());
    desktop::queueAnswers(answers);
  }
  // The newest entry of a kind; an empty one when there is none.
  static desktop::Shown last(std::u16string_view kind) {
    const auto all = desktop::shown();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->kind == kind) return *it;
    }
    return {};
  }
  static std::size_t count(std::u16string_view kind) {
    std::size_t n = 0;
    for (const auto& e : desktop::shown())
      n += e.kind == kind;
    return n;
  }

  HMODULE resources_ = nullptr;
  HINSTANCE previous_ = nullptr;
  std::string path_;
};

}  // namespace desktoptest
