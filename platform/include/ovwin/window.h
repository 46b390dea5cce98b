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

// ---- Windows of the desktop: the host's main window, dialogs and their controls, the
// folder browser. Every window lives in one table of the process; a handle names one
// window until it is destroyed and is never handed out again.

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

using INT_PTR = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// What WM_HELP carries in its lParam.
struct HELPINFO {
  UINT cbSize;
  int iContextType;  // HELPINFO_WINDOW
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};
inline constexpr int HELPINFO_WINDOW = 1;

// Dialog results and the ids of the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;

// Edit controls.
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_MAXTEXT = 0x0501;
// Buttons.
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr WORD BN_CLICKED = 0;

// ShowWindow commands.
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
inline constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

inline constexpr WORD SW_HIDE = 0;
inline constexpr WORD SW_SHOWNORMAL = 1;
inline constexpr WORD SW_SHOWMINIMIZED = 2;
inline constexpr WORD SW_SHOWMAXIMIZED = 3;
inline constexpr WORD SW_SHOW = 5;
inline constexpr WORD SW_MINIMIZE = 6;
inline constexpr WORD SW_SHOWDEFAULT = 10;

// Window data slots of GetWindowLongPtrW and SetWindowLongPtrW.
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GWLP_ID = -12;
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;

inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_PACKET = 0xE7;

inline constexpr WORD LOWORD(std::uintptr_t v) noexcept {
  return static_cast<WORD>(v & 0xFFFF);
}
inline constexpr WORD HIWORD(std::uintptr_t v) noexcept {
  return static_cast<WORD>((v >> 16) & 0xFFFF);
}
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high) noexcept {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}
// A resource id in the place of a resource name.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) noexcept {
  return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id));
}

// Calls the window's procedure and answers what it answered; 0 for a handle that names no
// window (ERROR_INVALID_WINDOW_HANDLE).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
// What a window does with a message it leaves to the system: texts, WM_HELP passed on to
// the parent (a control) or the owner (a dialog), WM_CLOSE destroying a plain window.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
// The procedure that a window had before another was set with GWLP_WNDPROC.
LRESULT CallWindowProcW(WNDPROC previous, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) noexcept;

BOOL SetWindowTextW(HWND window, LPCWSTR text) noexcept;
// Copies the window's text, cut to size - 1 units, and answers the units copied.
int GetWindowTextW(HWND window, LPWSTR buffer, int size) noexcept;
int GetWindowTextLengthW(HWND window) noexcept;

// Shows or hides a window; answers whether it was visible before.
BOOL ShowWindow(HWND window, int command) noexcept;
BOOL IsWindow(HWND window) noexcept;
BOOL IsWindowVisible(HWND window) noexcept;
// Destroys the window and its children (WM_DESTROY, then WM_NCDESTROY to each).
BOOL DestroyWindow(HWND window) noexcept;

HWND GetDlgItem(HWND dialog, int id) noexcept;
int GetDlgCtrlID(HWND window) noexcept;
// The parent of a control, the owner of a dialog.
HWND GetParent(HWND window) noexcept;
HWND GetFocus() noexcept;
HWND SetFocus(HWND window) noexcept;

BOOL GetWindowRect(HWND window, RECT* rect) noexcept;
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) noexcept;

LONG_PTR GetWindowLongPtrW(HWND window, int index) noexcept;
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) noexcept;

// Dialogs from a template of a resource module (MAKEINTRESOURCEW(id)). The dialog
// procedure answers TRUE for a message it handled; the dialog does the rest itself (Enter
// presses the default button, Escape and the close box send IDCANCEL). A modal dialog runs
// through the desktop's driver until EndDialog; -1 when the template cannot be found.
HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) noexcept;
INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) noexcept;
// Ends a modal dialog with that result once its procedure returns; hides a modeless one.
BOOL EndDialog(HWND dialog, INT_PTR result) noexcept;
