// Window handles and window messages, as far as the host's message filter and the dialogs
// need them.
#pragma once

#include "ovwin/types.h"

struct POINT {
  LONG x;
  LONG y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr int VK_F1 = 0x70;
