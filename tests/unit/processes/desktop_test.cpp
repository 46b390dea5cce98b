// The desktop calls through the scripted and the terminal driver.
#include <gtest/gtest.h>

#include "ovwin/desktop.h"
#include "ovwin/error.h"

namespace {

namespace desktop = ovwin::desktop;

// Calls the desktop functions and reads back what the driver recorded or which key state it holds.
// SetUp selects the scripted driver and resets the keys; TearDown selects it again, because one
// test switches to the terminal driver.
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop::useDriver(desktop::DriverKind::Scripted);
    desktop::resetKeys();
  }
  void TearDown() override { desktop::useDriver(desktop::DriverKind::Scripted); }
};

TEST_F(Desktop, TestsRunTheScriptedDriver) {
  // run-isolated sets OVWIN_DESKTOP=scripted; the driver is chosen before any test touches it.
  EXPECT_EQ(desktop::driverKind(), desktop::DriverKind::Scripted);
}

TEST_F(Desktop, BeepsAreRecordedInOrderAndLeaveTheLastError) {
  SetLastError(77);
  for (UINT type :
       {0xFFFFFFFFu, MB_OK, MB_ICONSTOP, MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION, 5u}) {
    EXPECT_TRUE(MessageBeep(type));
  }
  EXPECT_EQ(GetLastError(), 77u);
  // The types are kept as they were passed, in call order, including 5, which is none of the named
  // constants in the list.
  EXPECT_EQ(desktop::beeps(), (std::vector<UINT>{0xFFFFFFFFu, 0, 16, 32, 48, 64, 5}));
  desktop::clearShown();
  EXPECT_TRUE(desktop::beeps().empty());
}

TEST_F(Desktop, KeyStateFollowsWhatWasSet) {
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
  desktop::setKeyToggled(VK_CAPITAL, true);
  // Bit 0 is the toggle and the top bit means down, which makes the signed result negative. The
  // two are set and cleared independently.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  desktop::setKeyDown(VK_CAPITAL, true);
  EXPECT_LT(GetKeyState(VK_CAPITAL), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  desktop::setKeyDown('A', true);
  // Without the cast the result would be a negative number and not equal 0x8000.
  EXPECT_EQ(static_cast<unsigned short>(GetKeyState('A')), 0x8000u);
  desktop::setKeyDown('A', false);
  desktop::setKeyToggled(VK_CAPITAL, false);
  EXPECT_EQ(GetKeyState('A'), 0);
  EXPECT_LT(GetKeyState(VK_CAPITAL), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  // Key codes run from 0 to 255. Setting one outside that range has no effect, and reading it
  // gives 0.
  for (int outside : {-1, 256, 0x10000}) {
    desktop::setKeyDown(outside, true);
    EXPECT_EQ(GetKeyState(outside), 0);
  }
  desktop::resetKeys();
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
}

TEST_F(Desktop, OnlyTheMainWindowComesToTheFront) {
  const HWND main = GetActiveWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main, desktop::mainWindow());
  EXPECT_EQ(GetForegroundWindow(), main);
  SetLastError(0);
  EXPECT_TRUE(SetForegroundWindow(main));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_FALSE(SetForegroundWindow(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(SetForegroundWindow(reinterpret_cast<HWND>(0x1234)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // One entry for three calls: the two refused windows left no record.
  const auto shown = desktop::shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, u"foreground");
  EXPECT_EQ(shown[0].value, reinterpret_cast<std::intptr_t>(main));
}

TEST_F(Desktop, TheTerminalDriverRecordsNothing) {
  desktop::useDriver(desktop::DriverKind::Terminal);
  EXPECT_EQ(desktop::driverKind(), desktop::DriverKind::Terminal);
  EXPECT_TRUE(MessageBeep(0xFFFFFFFFu));
  EXPECT_TRUE(SetForegroundWindow(GetActiveWindow()));
  EXPECT_TRUE(desktop::shown().empty());
  // Key state still works under this driver, although beeps and window calls leave no record.
  desktop::setKeyToggled(VK_NUMLOCK, true);
  EXPECT_EQ(GetKeyState(VK_NUMLOCK), 1);
}

}  // namespace
