// Dialogs from templates: creation with WM_INITDIALOG and the first focus, the modal loop
// that the driver feeds, EndDialog, the dialog's own handling of Enter, Escape, Tab, F1 and
// the close box, and the dialog window's default procedure.
#include <algorithm>

#include "core/boundary.h"
#include "dialog_input.h"
#include "driver.h"
#include "ovwin/error.h"
#include "ovwin/resource.h"
#include "ovwin/text.h"
#include "window_table.h"

namespace ovwin::desktop::detail {

namespace {

// Templates carry no sizes: every dialog has this size, its controls one row each.
constexpr LONG kDialogWidth = 320;
constexpr LONG kDialogHeight = 160;
// Each control fills 20 of these and leaves a gap of 4 below.
constexpr LONG kRowHeight = 24;

// The match is exact and in upper case; any other spelling becomes Other, which cannot take the
// focus and gets the static text's procedure.
WindowKind controlKind(const std::u16string& kind) noexcept {
  if (kind == u"EDIT") return WindowKind::Edit;
  if (kind == u"STATIC") return WindowKind::Static;
  if (kind == u"BUTTON") return WindowKind::Button;
  return WindowKind::Other;
}

// Gives built-in kinds one spelling. dialogChar and buttonNamed find buttons by comparing the
// class name with "Button", so that spelling must not change alone.
std::u16string classNameOf(WindowKind kind, const std::u16string& given) {
  switch (kind) {
    case WindowKind::Edit:
      return u"Edit";
    case WindowKind::Static:
      return u"Static";
    case WindowKind::Button:
      return u"Button";
    default:
      return given;
  }
}

WNDPROC procedureOf(WindowKind kind) noexcept {
  switch (kind) {
    case WindowKind::Edit:
      return editProcedure;
    case WindowKind::Button:
      return buttonProcedure;
    default:
      return staticProcedure;
  }
}

bool focusable(const Window& w) noexcept {
  return (w.kind == WindowKind::Edit || w.kind == WindowKind::Button) && w.visible && w.enabled;
}

// The focusable controls of a dialog, in template order.
std::vector<HWND> focusOrder(HWND dialog) {
  WindowTable& table = windowTable();
  // One lock covers the dialog and all its children, so the order is a single consistent snapshot.
  // The handles can go stale once it is released.
  std::lock_guard guard(table.lock);
  std::vector<HWND> out;
  Window* d = findLocked(table, dialog);
  if (!d) return out;
  for (HWND child : d->children) {
    Window* c = findLocked(table, child);
    if (c && focusable(*c)) out.push_back(child);
  }
  return out;
}

HWND focusOf(HWND dialog) {
  auto f = withWindow(dialog, [](Window& w) { return w.dialog.focus; });
  return f ? *f : nullptr;
}

// Moves the focus as the dialog manager does: an edit box that gets it has its whole text
// selected, so that typing replaces it.
void giveFocus(HWND dialog, HWND control) {
  // The focus is stored before the message is sent, and the message goes out after the callback,
  // since the edit box looks itself up in the table.
  withWindow(dialog, [&](Window& w) { return w.dialog.focus = control; });
  auto kind = withWindow(control, [](Window& w) { return w.kind; });
  if (kind && *kind == WindowKind::Edit) SendMessageW(control, EM_SETSEL, 0, -1);
}

// A disabled button swallows the command, so Enter cannot press a disabled OK. An id without a
// button is still sent, with a null handle, which lets Escape reach a dialog that has no Cancel
// button.
void command(HWND dialog, int id) {
  const HWND button = GetDlgItem(dialog, id);
  if (button) {
    auto enabled = withWindow(button, [](Window& w) { return w.enabled; });
    if (enabled && !*enabled) return;
  }
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

LRESULT dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto procedure = withWindow(window, [](Window& w) {
    // Cleared for each message so that an earlier answer cannot leak into this one. A dialog
    // procedure that sends its own dialog messages must therefore set its result after them.
    w.dialog.messageResult = 0;
    return w.dialog.procedure;
  });
  if (procedure && *procedure) {
    // Nonzero means handled, and the stored message result is then the answer. If the dialog was
    // destroyed while handling it, TRUE stands in.
    if ((*procedure)(window, message, wParam, lParam)) {
      auto result = withWindow(window, [](Window& w) { return w.dialog.messageResult; });
      return result ? *result : TRUE;
    }
  }
  if (message == WM_CLOSE) {
    // The close box is the Cancel button.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

const DialogTemplate* templateOf(HINSTANCE module, LPCWSTR name) noexcept {
  // A numbered resource name is an integer in the pointer's place, at most 0xFFFF; anything larger
  // is a real string pointer.
  const auto value = reinterpret_cast<std::uintptr_t>(name);
  if (value == 0 || value > 0xFFFF) return nullptr;  // only numbered templates exist
  return findDialogTemplate(module, static_cast<int>(value));
}

HWND createFromTemplate(const DialogTemplate& tpl, HWND owner, DLGPROC procedure, LPARAM initParam,
                        bool modal) {
  // Checked before anything is added to the table, so a bad owner leaves nothing to clean up. No
  // owner at all is allowed and puts the dialog at 0, 0.
  if (owner && !windowExists(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  RECT base{0, 0, 0, 0};
  if (owner) GetWindowRect(owner, &base);
  Window d;
  d.kind = WindowKind::Dialog;
  d.className = u"#32770";
  d.text = tpl.caption;
  d.owner = owner;
  d.rect = RECT{base.left, base.top, base.left + kDialogWidth, base.top + kDialogHeight};
  d.procedure = dialogProcedure;
  d.dialog.modal = modal;
  d.dialog.templateId = tpl.id;
  d.dialog.procedure = procedure;
  // The dialog goes in before its controls because each of them needs its handle as parent.
  const HWND dialog = addWindow(std::move(d));
  LONG row = 0;
  for (const DialogControl& control : tpl.controls) {
    Window c;
    c.kind = controlKind(control.kind);
    c.className = classNameOf(c.kind, control.kind);
    c.parent = dialog;
    c.id = control.id;
    c.text = control.text;
    // Controls are visible from the start, even before the dialog is shown: focusOrder below skips
    // hidden ones and would find no first focus.
    c.visible = true;
    c.procedure = procedureOf(c.kind);
    // With the dialog at 0, 0, the third control (row 2) runs from 8 to 312 across and from 56 to
    // 76 down.
    c.rect = RECT{base.left + 8, base.top + 8 + row * kRowHeight, base.left + kDialogWidth - 8,
                  base.top + 8 + row * kRowHeight + kRowHeight - 4};
    ++row;
    addWindow(std::move(c));
  }
  const std::vector<HWND> order = focusOrder(dialog);
  const HWND first = order.empty() ? nullptr : order.front();
  // A zero return says that the procedure has dealt with the focus itself, so the default is not
  // applied. Without a procedure the default always applies.
  const INT_PTR setFocus =
      procedure ? procedure(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam)
                : TRUE;
  if (!windowExists(dialog)) return nullptr;  // the dialog went away while it started
  // WM_INITDIALOG may have destroyed the control that was chosen before it ran.
  if (setFocus && first && windowExists(first)) giveFocus(dialog, first);
  return dialog;
}

bool isDialog(HWND window) {
  auto kind = withWindow(window, [](Window& w) { return w.kind; });
  return kind && *kind == WindowKind::Dialog;
}

}  // namespace

std::u16string withoutMarker(std::u16string_view label) {
  std::u16string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // Skips the marker and copies what follows it, so "R&&D &Now" becomes "R&D Now". An & at the
    // very end marks nothing and is kept.
    if (label[i] == u'&' && i + 1 < label.size()) ++i;
    out.push_back(label[i]);
  }
  return out;
}

char16_t accessKeyOf(std::u16string_view label) {
  for (std::size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != u'&') continue;
    // Both halves of "&&" are skipped; otherwise the second would pass for a marker. "R&&D &Now"
    // gives N, not D.
    if (label[i + 1] == u'&') {
      ++i;
      continue;
    }
    return ovwin::upperUnit(label[i + 1]);
  }
  return 0;
}

void dialogKey(HWND dialog, int virtualKey) {
  switch (virtualKey) {
    case VK_RETURN: {
      // Enter presses the button that has the focus, else the default one.
      const HWND focus = focusOf(dialog);
      auto kind = withWindow(focus, [](Window& w) { return std::pair(w.kind, w.id); });
      command(dialog,
              kind && kind->first == WindowKind::Button ? kind->second : defaultButtonOf(dialog));
      return;
    }
    case VK_ESCAPE:
      command(dialog, IDCANCEL);
      return;
    case VK_TAB: {
      const std::vector<HWND> order = focusOrder(dialog);
      if (order.empty()) return;
      auto at = std::find(order.begin(), order.end(), focusOf(dialog));
      // After the last control, or when the focus is not in the list, it goes to the first. The
      // end test must come first, as nothing may be added to the end iterator. A lone edit box
      // gets the focus again and has its text reselected.
      const HWND next = (at == order.end() || at + 1 == order.end()) ? order.front() : *(at + 1);
      giveFocus(dialog, next);
      return;
    }
    case VK_F1: {
      const HWND focus = focusOf(dialog);
      const HWND target = focus ? focus : dialog;
      // Lives on the stack, so the pointer in lParam is good only while WM_HELP is being handled.
      // Without a focus the dialog itself is the target, with id 0.
      HELPINFO info{
          sizeof(HELPINFO), HELPINFO_WINDOW, focus ? GetDlgCtrlID(focus) : 0, target, 0, {0, 0}};
      SendMessageW(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      return;
    }
    default:
      if (const HWND focus = focusOf(dialog)) {
        // An edit box ignores VK_BACK here and deletes on the character that follows, so one press
        // removes one character.
        SendMessageW(focus, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 0);
        // Backspace also arrives as its character, as the key's translation gives it.
        if (virtualKey == VK_BACK) SendMessageW(focus, WM_CHAR, VK_BACK, 0);
      }
      return;
  }
}

void dialogChar(HWND dialog, char16_t c) {
  const HWND focus = focusOf(dialog);
  auto kind = withWindow(focus, [](Window& w) { return w.kind; });
  if (kind && *kind == WindowKind::Edit) {
    SendMessageW(focus, WM_CHAR, c, 0);
    return;
  }
  if (kind && *kind == WindowKind::Button && c == u' ') {
    SendMessageW(focus, BM_CLICK, 0, 0);
    return;
  }
  // Elsewhere a character is a button's access key.
  const char16_t key = ovwin::upperUnit(c);
  auto view = viewOf(dialog);
  if (!view) return;
  // Walks a snapshot, so it does not matter what the click does to the dialog. The first button
  // with that key ends the search, whether or not dialogClick accepts it.
  for (const WindowView& child : view->children) {
    if (child.className == u"Button" && accessKeyOf(child.text) == key) {
      dialogClick(dialog, child.id);
      return;
    }
  }
}

bool dialogClick(HWND dialog, int id) {
  const HWND button = GetDlgItem(dialog, id);
  auto usable = withWindow(
      button, [](Window& w) { return w.kind == WindowKind::Button && w.enabled && w.visible; });
  if (!usable || !*usable) return false;
  // By the time this returns, the dialog may have ended or be gone. True only says that the click
  // was sent.
  SendMessageW(button, BM_CLICK, 0, 0);
  return true;
}

void dialogClose(HWND dialog) {
  SendMessageW(dialog, WM_CLOSE, 0, 0);
}

bool dialogEnded(HWND dialog) {
  auto ended = withWindow(dialog, [](Window& w) { return w.dialog.ended; });
  // A dialog that no longer exists counts as ended, so whoever waits for it stops.
  return !ended || *ended;
}

void dialogForceCancel(HWND dialog) {
  // The check protects a result that was already set from being overwritten with IDCANCEL.
  if (!dialogEnded(dialog)) EndDialog(dialog, IDCANCEL);
}

int defaultButtonOf(HWND) {
  return IDOK;
}

std::optional<int> buttonNamed(HWND dialog, std::u16string_view name) {
  auto view = viewOf(dialog);
  if (!view) return std::nullopt;
  for (const WindowView& child : view->children) {
    if (child.className != u"Button") continue;
    // The name "2" finds the button whose id is 2, as "cancel" finds one labelled "&Cancel".
    // Disabled and hidden buttons are found too; dialogClick is what refuses them.
    if (ovwin::equalNoCase(withoutMarker(child.text), name) ||
        ovwin::toUtf8(name) == std::to_string(child.id))
      return child.id;
  }
  return std::nullopt;
}

}  // namespace ovwin::desktop::detail

using namespace ovwin::desktop::detail;

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) noexcept {
  return ovwin::detail::guarded(HWND{nullptr}, [&]() -> HWND {
    const ovwin::DialogTemplate* tpl = templateOf(module, templateName);
    if (!tpl) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    return createFromTemplate(*tpl, owner, procedure, initParam, false);
  });
}

INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) noexcept {
  HWND dialog = nullptr;
  // Without memory part-way, a dialog that was made is still cancelled and destroyed below.
  const auto goOn = [] { return ovwin::detail::outOfMemory(true); };
  const bool made = ovwin::detail::guardedOr(goOn, [&] {
    const ovwin::DialogTemplate* tpl = templateOf(module, templateName);
    if (!tpl) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return false;
    }
    dialog = createFromTemplate(*tpl, owner, procedure, initParam, true);
    if (!dialog) return false;
    // The procedure may have called EndDialog during WM_INITDIALOG. Such a dialog is never shown
    // and its loop never runs, but its result is still returned below.
    if (!dialogEnded(dialog)) {
      ShowWindow(dialog, SW_SHOW);
      if (auto driver = currentDriver()) driver->runModal(dialog);
    }
    return true;
  });
  if (!made) return -1;
  // A null handle here means that memory ran out before creation finished, hence -1. A handle
  // whose window is gone was destroyed during the loop, which counts as cancelled.
  if (!dialog || !windowExists(dialog)) return dialog ? IDCANCEL : -1;
  // Covers a loop that stopped early or never ran for want of a driver.
  dialogForceCancel(dialog);
  // The result is stored in the window, so it has to be read before DestroyWindow.
  auto result = withWindow(dialog, [](Window& w) { return w.dialog.result; });
  DestroyWindow(dialog);
  return result ? *result : IDCANCEL;
}

BOOL EndDialog(HWND dialog, INT_PTR result) noexcept {
  return ovwin::detail::guardedQuietly(FALSE, [&]() -> BOOL {
    if (!isDialog(dialog)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    auto modal = withWindow(dialog, [&](Window& w) {
      w.dialog.result = result;
      // For a modal dialog this only records the end: the window stays until DialogBoxParamW has
      // left the driver's loop and destroys it. A second call before then replaces the result.
      if (w.dialog.modal) w.dialog.ended = true;
      return w.dialog.modal;
    });
    // A modeless dialog is only hidden; it can be shown again.
    if (modal && !*modal) ShowWindow(dialog, SW_HIDE);
    return TRUE;
  });
}
