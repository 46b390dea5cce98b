// The desktop: everything a person would see or do (sounds, key state, the foreground window;
// later message boxes, dialogs, typed input and the status bar) goes through one driver per
// process. The scripted driver records what it was shown and answers from what the host or a
// test set up; the terminal driver shows things on the terminal. docs/desktop.md describes
// both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ovwin/types.h"

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;

// Plays the sound of that type (0xFFFFFFFF the simple beep): the scripted driver records it,
// the terminal driver rings the terminal's bell. Leaves the last error untouched.
BOOL MessageBeep(UINT type) noexcept;

// Bit 0x8000 while the key is down, bit 1 while a toggle key is on; 0 for a key code outside
// 0 to 255.
SHORT GetKeyState(int virtualKey) noexcept;

// The host's main window, the only window of the desktop.
HWND GetActiveWindow() noexcept;
HWND GetForegroundWindow() noexcept;

// TRUE for the host's main window (the scripted driver records it); FALSE with
// ERROR_INVALID_WINDOW_HANDLE for anything else.
BOOL SetForegroundWindow(HWND window) noexcept;

namespace ovwin::desktop {

enum class DriverKind : std::uint8_t { Scripted, Terminal };

// One thing the desktop was shown or asked to do, in order: its kind ("beep", "foreground"),
// a text when it has one, and a number (the beep's type, the window's handle).
struct Shown {
  std::u16string kind;
  std::u16string text;
  std::int64_t value = 0;
};

// The driver in use; the first call chooses it from OVWIN_DESKTOP ("scripted" or
// "terminal"), else the terminal driver when standard input is a terminal.
DriverKind driverKind() noexcept;

// Replaces the driver, and clears what it recorded; for tests and for the host's options.
void useDriver(DriverKind kind) noexcept;

// The fixed handle of the host's main window.
HWND mainWindow() noexcept;

// Key state that GetKeyState reports, as the host or a test sets it (a terminal cannot tell
// which keys are held).
void setKeyDown(int virtualKey, bool down) noexcept;
void setKeyToggled(int virtualKey, bool on) noexcept;
// Every key up and every toggle off.
void resetKeys() noexcept;

// What the scripted driver recorded, oldest first; the terminal driver records nothing.
std::vector<Shown> shown();
// The values of the recorded beeps, oldest first.
std::vector<UINT> beeps();
void clearShown() noexcept;

}  // namespace ovwin::desktop
