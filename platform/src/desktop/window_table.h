// The table of the desktop's windows: every window's record (its text, visibility, place,
// procedure, an edit box's text limit and selection, a dialog's state), found by handle.
// The table is locked only while a record is read or changed; window procedures are always
// called with the lock released, since they call back into the table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ovwin/desktop.h"
#include "ovwin/window.h"

namespace ovwin::desktop::detail {

enum class WindowKind : std::uint8_t { Main, Dialog, Static, Edit, Button, Browser, Other };

// Windows answers 32767 for an edit box's limit before any EM_LIMITTEXT; EM_LIMITTEXT 0
// sets the largest limit.
inline constexpr std::size_t kDefaultEditLimit = 32767;
inline constexpr std::size_t kLargestEditLimit = 0x7FFFFFFE;

struct EditState {
  std::size_t limit = kDefaultEditLimit;
  std::size_t anchor = 0;  // the selection runs from anchor to caret
  std::size_t caret = 0;
};

struct DialogState {
  int templateId = 0;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  DLGPROC procedure = nullptr;
  LONG_PTR messageResult = 0;
  LONG_PTR user = 0;
  HWND focus = nullptr;
};

struct Window {
  HWND handle = nullptr;
  HWND parent = nullptr;  // the dialog of a control
  HWND owner = nullptr;   // the owner of a dialog or browser
  int id = 0;
  WindowKind kind = WindowKind::Other;
  std::u16string className;
  std::u16string text;
  bool visible = false;
  bool enabled = true;
  RECT rect{};
  WNDPROC procedure = nullptr;
  LONG_PTR userData = 0;
  std::vector<HWND> children;
  EditState edit;
  DialogState dialog;
  bool destroying = false;
};

// A new window; its handle is fresh. A control is added to its parent's children.
HWND addWindow(Window window);
// Removes the record (not its children; DestroyWindow walks them).
void removeWindow(HWND handle) noexcept;

// Runs f on the window's record under the table's lock and answers what it answered; an
// empty answer (and ERROR_INVALID_WINDOW_HANDLE) when the handle names no window. f must not
// send messages.
template <class F>
auto withWindow(HWND handle, F&& f) -> std::optional<decltype(f(std::declval<Window&>()))>;

// A copy of the record, for reading outside the lock.
std::optional<Window> windowCopy(HWND handle);
bool windowExists(HWND handle) noexcept;

// The top-level dialogs and browsers, oldest first.
std::vector<HWND> topLevelWindows();

// The view of a window and its children, for the drivers and the tests.
std::optional<WindowView> viewOf(HWND handle);

// The top-level window a window belongs to: itself, or the dialog of a control.
HWND topLevelOf(HWND handle) noexcept;

// Tells the driver that a modeless window changed (shown, hidden, its texts, destroyed).
void notifyChanged(HWND topLevel, std::u16string_view event);

// The class procedures of the built-in controls and of the main window.
LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
LRESULT mainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// The table itself (windows.cpp).
struct WindowTable {
  std::recursive_mutex lock;
  std::vector<std::unique_ptr<Window>> windows;  // in the order they were made
  std::uintptr_t nextHandle = 0x00020004;
};
WindowTable& windowTable();
Window* findLocked(WindowTable& table, HWND handle) noexcept;

template <class F>
auto withWindow(HWND handle, F&& f) -> std::optional<decltype(f(std::declval<Window&>()))> {
  WindowTable& table = windowTable();
  std::lock_guard guard(table.lock);
  Window* w = findLocked(table, handle);
  if (!w) return std::nullopt;
  return f(*w);
}

}  // namespace ovwin::desktop::detail
