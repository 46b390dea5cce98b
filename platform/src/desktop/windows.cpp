// The window table and the window calls: messages, texts, visibility, places, window data
// and destruction, as Windows does them for the few kinds of window the desktop has.
#include <algorithm>
#include <type_traits>

#include "core/boundary.h"
#include "driver.h"
#include "ovwin/error.h"
#include "ovwin/text.h"
#include "window_table.h"

namespace ovwin::desktop::detail {

namespace {

// Places are left, top, right and bottom, so this is 1280 wide and 1024 high. The main window
// starts with this place, and screenRect answers the same value.
constexpr RECT kScreen{0, 0, 1280, 1024};

// The filter for notifyChanged: the main window, browsers, controls and modal dialogs all fail it,
// so their changes are not passed to the driver.
bool isModelessDialog(const Window& w) noexcept {
  return w.kind == WindowKind::Dialog && !w.dialog.modal;
}

// Copies the procedure pointer out under the lock so that the caller can call it after the lock is
// released. A null answer means the handle names no window or the window has no procedure of its
// own; SendMessageW then uses DefWindowProcW.
WNDPROC procedureOf(HWND handle) noexcept {
  return ovwin::detail::guardedQuietly(WNDPROC{nullptr}, [&]() -> WNDPROC {
    auto p = withWindow(handle, [](Window& w) { return w.procedure; });
    return p ? *p : nullptr;
  });
}

// Fills everything but the children, which viewOf adds. The caller must hold the table's lock, as
// the texts are copied from the live record.
void copyView(const Window& w, WindowView& view) {
  view.handle = w.handle;
  view.id = w.id;
  view.className = w.className;
  view.text = w.text;
  view.visible = w.visible;
  view.modal = w.dialog.modal;
  view.templateId = w.dialog.templateId;
  view.rect = w.rect;
  view.limit = w.kind == WindowKind::Edit ? w.edit.limit : 0;
}

}  // namespace

// The main window's record is pushed here directly and not through addWindow, which would enter
// this function again during its own first call and would also replace the fixed handle from
// mainWindow() with a fresh one.
WindowTable& windowTable() {
  static WindowTable* table = [] {
    auto* t = new WindowTable;  // never destroyed: windows may be used until exit
    auto main = std::make_unique<Window>();
    main->handle = mainWindow();
    main->kind = WindowKind::Main;
    main->className = u"OvMainWindow";
    main->visible = true;
    main->rect = kScreen;
    main->procedure = mainProcedure;
    t->windows.push_back(std::move(main));
    return t;
  }();
  return *table;
}

// The caller must hold the table's lock, and keep it for as long as it uses the pointer. Records
// are held by unique_ptr, so adding windows does not move them, but removeWindow frees them. A
// null handle finds nothing, which lets callers pass a missing parent without a check.
Window* findLocked(WindowTable& table, HWND handle) noexcept {
  if (!handle) return nullptr;
  for (auto& w : table.windows) {
    if (w->handle == handle) return w.get();
  }
  return nullptr;
}

// Any handle already in the record is overwritten. Handles rise by 4 and are not used again: the
// first is 0x00020004, the next 0x00020008.
HWND addWindow(Window window) {
  WindowTable& table = windowTable();
  std::lock_guard guard(table.lock);
  window.handle = reinterpret_cast<HWND>(table.nextHandle);
  table.nextHandle += 4;
  const HWND handle = window.handle;
  const HWND parent = window.parent;
  table.windows.push_back(std::make_unique<Window>(std::move(window)));
  // Done after the push, under the same lock, so no other thread sees the control without its
  // place in the parent's list. With a null or unknown parent the window is kept but linked to
  // nothing.
  if (Window* p = findLocked(table, parent)) p->children.push_back(handle);
  return handle;
}

// Goes through all records first, so that no list of children and no dialog focus still names the
// handle once its record is freed. An unknown handle changes nothing.
void removeWindow(HWND handle) noexcept {
  WindowTable& table = windowTable();
  std::lock_guard guard(table.lock);
  for (auto& w : table.windows) {
    std::erase(w->children, handle);
    if (w->dialog.focus == handle) w->dialog.focus = nullptr;
  }
  std::erase_if(table.windows,
                [&](const std::unique_ptr<Window>& w) { return w->handle == handle; });
}

std::optional<Window> windowCopy(HWND handle) {
  return withWindow(handle, [](Window& w) { return w; });
}

bool windowExists(HWND handle) noexcept {
  WindowTable& table = windowTable();
  std::lock_guard guard(table.lock);
  return findLocked(table, handle) != nullptr;
}

// Table order is creation order, because addWindow appends. Hidden windows are included.
std::vector<HWND> topLevelWindows() {
  WindowTable& table = windowTable();
  std::lock_guard guard(table.lock);
  std::vector<HWND> out;
  for (const auto& w : table.windows) {
    if (w->kind == WindowKind::Dialog || w->kind == WindowKind::Browser) out.push_back(w->handle);
  }
  return out;
}

// One lock covers the window and its children, so the view shows them at a single moment. It goes
// one level deep: children of a child are not listed.
std::optional<WindowView> viewOf(HWND handle) {
  WindowTable& table = windowTable();
  std::lock_guard guard(table.lock);
  Window* w = findLocked(table, handle);
  if (!w) return std::nullopt;
  WindowView view;
  copyView(*w, view);
  for (HWND child : w->children) {
    if (Window* c = findLocked(table, child)) {
      WindowView cv;
      copyView(*c, cv);
      view.children.push_back(std::move(cv));
    }
  }
  return view;
}

// Climbs by parent and not by owner, so a dialog owned by another window is its own top level.
// Answers null for an unknown handle; if a parent's record is gone, the last window reached is the
// answer.
HWND topLevelOf(HWND handle) noexcept {
  WindowTable& table = windowTable();
  std::lock_guard guard(table.lock);
  Window* w = findLocked(table, handle);
  while (w && w->parent) {
    Window* p = findLocked(table, w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->handle : nullptr;
}

// The copy and the view are each taken under the lock, but the driver is called with it released,
// so it may call back into the table. The window can vanish between the two steps, hence the
// second check.
void notifyChanged(HWND topLevel, std::u16string_view event) {
  const auto copy = windowCopy(topLevel);
  if (!copy || !isModelessDialog(*copy)) return;
  // Text changes of a hidden window show nothing; the next "shown" carries them.
  if (event == u"changed" && !copy->visible) return;
  const auto view = viewOf(topLevel);
  if (!view) return;
  if (auto driver = currentDriver()) driver->windowChanged(*view, event);
}

LRESULT mainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_HELP: {
      // A help request that no dialog answered reaches the host's main window: the host's
      // help would open. The driver records it.
      ovwin::detail::bestEffort([&] {
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        // Without a HELPINFO the driver still hears of the request, with an empty text and control
        // id 0.
        HWND from = info ? static_cast<HWND>(info->hItemHandle) : nullptr;
        const HWND top = topLevelOf(from);
        const auto view = viewOf(top);
        if (auto driver = currentDriver())
          driver->helpRequested(view ? view->text : std::u16string(), info ? info->iCtrlId : 0);
      });
      return TRUE;
    }
    case WM_CLOSE:
      return 0;  // the host's window closes with the host, never on a message
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace ovwin::desktop::detail

using namespace ovwin::desktop::detail;

// The procedure runs at once on the calling thread, and its answer is the result. No lock is held
// during the call, so a procedure may send further messages or destroy windows.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (!windowExists(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const WNDPROC procedure = procedureOf(window);
  return procedure ? procedure(window, message, wParam, lParam)
                   : DefWindowProcW(window, message, wParam, lParam);
}

// For a replaced procedure that hands messages on to the one it replaced. SetWindowLongPtrW
// answers 0 for a window that had no procedure, and passing that here leads to the default
// handling.
LRESULT CallWindowProcW(WNDPROC previous, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) noexcept {
  return previous ? previous(window, message, wParam, lParam)
                  : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return ovwin::detail::guarded(LRESULT{0}, [&]() -> LRESULT {
    switch (message) {
      case WM_SETTEXT: {
        const std::u16string text(ovwin::wideView(reinterpret_cast<LPCWSTR>(lParam)));
        // The comma makes the lambda answer true, so an empty optional can only mean that the
        // window does not exist.
        if (!withWindow(window, [&](Window& w) { return w.text = text, true; })) return FALSE;
        notifyChanged(topLevelOf(window), u"changed");
        return TRUE;
      }
      case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0) return 0;
        // The text is copied into the caller's buffer while the lock is held, so another thread
        // cannot change it halfway. wParam is the buffer's size in UTF-16 units.
        auto n = withWindow(window, [&](Window& w) {
          return ovwin::wideCopy(buffer, static_cast<std::size_t>(wParam), w.text);
        });
        return n ? static_cast<LRESULT>(*n) : 0;
      }
      case WM_GETTEXTLENGTH: {
        auto n = withWindow(window, [](Window& w) { return w.text.size(); });
        return n ? static_cast<LRESULT>(*n) : 0;
      }
      case WM_HELP: {
        // A control passes help on to its dialog, a dialog to its owner.
        auto next = withWindow(window, [](Window& w) { return w.parent ? w.parent : w.owner; });
        if (!next || !*next) return 0;
        // Each step goes through SendMessageW, so the next window's own procedure may answer
        // first. From a control with default handling the request climbs to its dialog, then to
        // the dialog's owner, and ends at mainProcedure if that owner is the main window.
        return SendMessageW(*next, WM_HELP, wParam, lParam);
      }
      case WM_CLOSE:
        // DestroyWindow would refuse the main window and set ERROR_ACCESS_DENIED; answering here
        // leaves the last error alone.
        if (window == ovwin::desktop::mainWindow()) return 0;
        DestroyWindow(window);
        return 0;
      default:
        return 0;
    }
  });
}

// The text is set by message and not in the record directly, so that the window's procedure can
// act on it. The driver is told by the default WM_SETTEXT handling.
BOOL SetWindowTextW(HWND window, LPCWSTR text) noexcept {
  if (!windowExists(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) noexcept {
  if (!buffer || size <= 0) return 0;
  // Cleared before the handle is checked, so the caller has an empty string even when the call
  // fails.
  buffer[0] = 0;
  if (!windowExists(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) noexcept {
  if (!windowExists(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

// Any command but SW_HIDE counts as showing. The answer is the visibility before the call: showing
// a hidden dialog answers FALSE and reports "shown", and showing it again answers TRUE and reports
// nothing.
BOOL ShowWindow(HWND window, int command) noexcept {
  const bool show = command != SW_HIDE;
  auto was = withWindow(window, [&](Window& w) {
    const bool before = w.visible;
    w.visible = show;
    return before;
  });
  if (!was) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (*was != show) {
    ovwin::detail::bestEffort([&] { notifyChanged(window, show ? u"shown" : u"hidden"); });
  }
  return *was ? TRUE : FALSE;
}

BOOL IsWindow(HWND window) noexcept {
  return windowExists(window) ? TRUE : FALSE;
}

// Looks at the window's own flag only; a visible control in a hidden dialog answers TRUE.
BOOL IsWindowVisible(HWND window) noexcept {
  auto v = withWindow(window, [](Window& w) { return w.visible; });
  return v && *v ? TRUE : FALSE;
}

// The order matters: the driver is told while the record and children can still be viewed,
// WM_DESTROY comes before the children go, WM_NCDESTROY after them, and the record is removed last
// so that both messages can still read the window's data.
BOOL DestroyWindow(HWND window) noexcept {
  if (window == ovwin::desktop::mainWindow()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The flag is tested and set under one lock, so a single call does the work. A DestroyWindow
  // made from the WM_DESTROY handler finds it set and returns TRUE instead of starting over.
  auto started = withWindow(window, [](Window& w) {
    if (w.destroying) return false;
    w.destroying = true;
    return true;
  });
  if (!started) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!*started) return TRUE;  // already on its way
  ovwin::detail::bestEffort([&] { notifyChanged(window, u"destroyed"); });
  SendMessageW(window, WM_DESTROY, 0, 0);
  // A copy is walked because each child's removeWindow erases it from the live list.
  auto children = withWindow(window, [](Window& w) { return w.children; });
  if (children) {
    for (HWND child : *children)
      DestroyWindow(child);
  }
  SendMessageW(window, WM_NCDESTROY, 0, 0);
  removeWindow(window);
  return TRUE;
}

// Searches direct children in the order they were added; if two share an id, the first is found.
HWND GetDlgItem(HWND dialog, int id) noexcept {
  WindowTable& table = windowTable();
  std::lock_guard guard(table.lock);
  Window* d = findLocked(table, dialog);
  if (!d) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  for (HWND child : d->children) {
    Window* c = findLocked(table, child);
    if (c && c->id == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window) noexcept {
  auto id = withWindow(window, [](Window& w) { return w.id; });
  if (!id) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return id ? *id : 0;
}

// A window with neither parent nor owner answers null without an error being set; only an unknown
// handle sets one.
HWND GetParent(HWND window) noexcept {
  auto p = withWindow(window, [](Window& w) { return w.parent ? w.parent : w.owner; });
  if (!p) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return p ? *p : nullptr;
}

HWND GetFocus() noexcept {
  // The focus of the newest dialog that is shown.
  WindowTable& table = windowTable();
  std::lock_guard guard(table.lock);
  for (auto it = table.windows.rbegin(); it != table.windows.rend(); ++it) {
    // The search ends at the newest visible dialog even when its focus is null; older dialogs are
    // not asked.
    if ((*it)->kind == WindowKind::Dialog && (*it)->visible) return (*it)->dialog.focus;
  }
  return nullptr;
}

// Focus is kept per dialog, so the answer is the earlier focus of the same dialog, null if it had
// none. A null or unknown window has no top level and ends in ERROR_INVALID_WINDOW_HANDLE.
HWND SetFocus(HWND window) noexcept {
  const HWND top = topLevelOf(window);
  auto previous = withWindow(top, [&](Window& w) {
    const HWND before = w.dialog.focus;
    // Focus on the dialog itself is stored as null, meaning that no control has it.
    if (w.kind == WindowKind::Dialog) w.dialog.focus = window == top ? nullptr : window;
    return before;
  });
  if (!previous) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return *previous;
}

BOOL GetWindowRect(HWND window, RECT* rect) noexcept {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto r = withWindow(window, [](Window& w) { return w.rect; });
  if (!r) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = *r;
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) noexcept {
  auto moved = withWindow(window, [&](Window& w) {
    // Sizes become edges: x 10 and width 200 give right 210, while width -5 counts as 0 and gives
    // right 10. The driver is not told of the move.
    w.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    return true;
  });
  if (!moved) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace {

// A window's data slot: its value before, and the new value when one is given; nothing for
// an index the window does not have.
std::optional<LONG_PTR> windowLong(Window& w, int index, const LONG_PTR* value) {
  // Works for pointer and integer fields alike. The old value is read before the new one is
  // stored, and a narrower field such as the int id keeps only what fits it.
  auto slot = [&](auto& field) -> LONG_PTR {
    using T = std::decay_t<decltype(field)>;
    LONG_PTR before;
    if constexpr (std::is_pointer_v<T>) {
      before = reinterpret_cast<LONG_PTR>(field);
      if (value) field = reinterpret_cast<T>(*value);
    } else {
      before = static_cast<LONG_PTR>(field);
      if (value) field = static_cast<T>(*value);
    }
    return before;
  };
  switch (index) {
    case GWLP_WNDPROC:
      return slot(w.procedure);
    case GWLP_USERDATA:
      return slot(w.userData);
    case GWLP_ID:
      return slot(w.id);
    default:
      break;
  }
  // The slots above exist for every kind of window; those below belong to dialogs, so a control
  // asked for DWLP_USER gets the empty answer.
  if (w.kind != WindowKind::Dialog) return std::nullopt;
  switch (index) {
    case DWLP_MSGRESULT:
      return slot(w.dialog.messageResult);
    case DWLP_DLGPROC:
      return slot(w.dialog.procedure);
    case DWLP_USER:
      return slot(w.dialog.user);
    default:
      return std::nullopt;
  }
}

LONG_PTR windowLongCall(HWND window, int index, const LONG_PTR* value) noexcept {
  // The result is an optional within an optional: the outer one is empty when there is no such
  // window, the inner one when the window lacks that index. Each case sets its own error.
  auto v = withWindow(window, [&](Window& w) { return windowLong(w, index, value); });
  if (!v) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!*v) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return **v;
}

}  // namespace

LONG_PTR GetWindowLongPtrW(HWND window, int index) noexcept {
  return windowLongCall(window, index, nullptr);
}

// Reads the old value and stores the new one under one lock, so no change by another thread is
// lost between them.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) noexcept {
  return windowLongCall(window, index, &value);
}

namespace ovwin::desktop {

std::vector<WindowView> windows() {
  std::vector<WindowView> out;
  // Handles are gathered first and each view is taken under its own lock, so a window destroyed in
  // between is left out.
  for (HWND h : detail::topLevelWindows()) {
    if (auto v = detail::viewOf(h)) out.push_back(std::move(*v));
  }
  return out;
}

RECT screenRect() noexcept {
  return detail::kScreen;
}

}  // namespace ovwin::desktop
