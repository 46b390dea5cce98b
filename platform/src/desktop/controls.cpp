// The built-in controls of dialogs: the single-line edit box (typing within its text limit,
// the selection, the caret keys), the static text and the push button.
#include <algorithm>

#include "core/boundary.h"
#include "ovwin/text.h"
#include "window_table.h"

namespace ovwin::desktop::detail {

namespace {

// Does nothing when the control is gone or has no parent. The parent and id are copied out first
// and the message goes out after withWindow has returned, so the parent's handler runs outside the
// callback. The id is the low word and the code the high one: id 5 with EN_CHANGE (0x0300) gives
// 0x03000005.
void notifyParent(HWND control, WORD code) {
  auto ids = withWindow(control, [](Window& w) { return std::pair(w.parent, w.id); });
  if (!ids || !ids->first) return;
  SendMessageW(ids->first, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ids->second), code),
               reinterpret_cast<LPARAM>(control));
}

// The anchor is the end that stays put and the caret the end that moves, so a selection can run
// backwards: anchor 5 and caret 2 still give 2 to 5. Equal ends mean that nothing is selected.
std::size_t selectionStart(const EditState& e) noexcept {
  return std::min(e.anchor, e.caret);
}
std::size_t selectionEnd(const EditState& e) noexcept {
  return std::max(e.anchor, e.caret);
}

bool isHigh(char16_t c) noexcept {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool isLow(char16_t c) noexcept {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// The caret moves over a surrogate pair as one character.
std::size_t stepLeft(const std::u16string& t, std::size_t at) noexcept {
  if (at == 0) return 0;
  --at;
  // In "a" followed by a pair, the step from 3 lands on 2, sees the low half there and the high
  // half at 1, and goes on to 1. A surrogate without its partner counts as one character.
  if (at > 0 && isLow(t[at]) && isHigh(t[at - 1])) --at;
  return at;
}
std::size_t stepRight(const std::u16string& t, std::size_t at) noexcept {
  if (at >= t.size()) return t.size();
  ++at;
  if (at < t.size() && isLow(t[at]) && isHigh(t[at - 1])) ++at;
  return at;
}

// Tells editProcedure what to send once the edit is done: Changed leads to EN_CHANGE, Refused to
// EN_MAXTEXT, None to nothing. A mere caret or selection move is None.
enum class Edit : std::uint8_t { None, Changed, Refused };

// A typed character: replaces the selection, as long as the text stays within the limit.
Edit typeCharacter(Window& w, char16_t c) {
  EditState& e = w.edit;
  const std::size_t from = selectionStart(e);
  const std::size_t to = selectionEnd(e);
  // The length after the edit, in UTF-16 units: 10 units with 3 selected give 8, which a limit of
  // 8 takes and a limit of 7 refuses. A refused character leaves the selection as it was.
  const std::size_t length = w.text.size() - (to - from) + 1;
  if (length > e.limit) return Edit::Refused;
  w.text.replace(from, to - from, 1, c);
  e.anchor = e.caret = from + 1;
  return Edit::Changed;
}

Edit deleteSelectionOr(Window& w, bool forward) {
  EditState& e = w.edit;
  std::size_t from = selectionStart(e);
  std::size_t to = selectionEnd(e);
  // With no selection the range grows by one step from the caret, so a surrogate pair goes as a
  // whole.
  if (from == to) {
    if (forward) {
      to = stepRight(w.text, to);
    } else {
      from = stepLeft(w.text, from);
    }
  }
  // Still empty means Backspace at the start or Delete at the end of the text; None keeps
  // EN_CHANGE from being sent for it.
  if (from == to) return Edit::None;
  w.text.erase(from, to - from);
  e.anchor = e.caret = from;
  return Edit::Changed;
}

Edit onChar(Window& w, char16_t c) {
  // VK_BACK has the same value as the backspace character, 8. This test and the one for Ctrl+A
  // must stay ahead of the control character filter, which would swallow both.
  if (c == VK_BACK) return deleteSelectionOr(w, false);
  if (c == 1) {  // Ctrl+A selects everything
    w.edit.anchor = 0;
    w.edit.caret = w.text.size();
    return Edit::None;
  }
  // A single-line box takes no other control character: Enter and Escape belong to the
  // dialog, the rest are not text.
  if (c < 0x20 || c == 0x7F) return Edit::None;
  return typeCharacter(w, c);
}

Edit onKeyDown(Window& w, int key) {
  EditState& e = w.edit;
  const bool selected = e.anchor != e.caret;
  switch (key) {
    case VK_LEFT:
      // With a selection, the arrow only collapses it to the edge on its side: from anchor 2 and
      // caret 5, Left goes to 2 and Right to 5.
      e.caret = selected ? selectionStart(e) : stepLeft(w.text, e.caret);
      break;
    case VK_RIGHT:
      e.caret = selected ? selectionEnd(e) : stepRight(w.text, e.caret);
      break;
    case VK_HOME:
      e.caret = 0;
      break;
    case VK_END:
      e.caret = w.text.size();
      break;
    case VK_DELETE:
      return deleteSelectionOr(w, true);
    default:
      // Returning here, before the anchor is moved, lets other keys leave the selection alone.
      // Backspace is among them, since its deletion happens on WM_CHAR.
      return Edit::None;
  }
  e.anchor = e.caret;
  return Edit::None;
}

// EM_SETSEL: -1 as the start takes the selection away; -1 as the end is the end of the text.
void setSelection(Window& w, WPARAM start, LPARAM end) {
  const auto size = static_cast<std::intptr_t>(w.text.size());
  // Narrowing to int makes -1 recognisable whether it arrives as 0xFFFFFFFF or with all bits of a
  // wider WPARAM set.
  const auto s = static_cast<std::intptr_t>(static_cast<int>(start));
  const auto f = static_cast<std::intptr_t>(static_cast<int>(end));
  if (s == -1) {
    w.edit.anchor = w.edit.caret;
    return;
  }
  // Negative and too large positions both become the end of the text: 0 and -1 on five units
  // select 0 to 5. A start beyond the end is kept as a backward selection.
  auto clamp = [&](std::intptr_t v) {
    return static_cast<std::size_t>(v < 0 || v > size ? size : v);
  };
  w.edit.anchor = clamp(s);
  w.edit.caret = clamp(f);
}

}  // namespace

LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return ovwin::detail::guardedQuietly(LRESULT{0}, [&]() -> LRESULT {
    switch (message) {
      case WM_SETTEXT: {
        // Not bound by the limit: EM_LIMITTEXT limits what the user types, nothing else.
        const std::u16string text(ovwin::wideView(reinterpret_cast<LPCWSTR>(lParam)));
        if (!withWindow(window, [&](Window& w) {
              w.text = text;
              // The old positions could lie beyond the new text, so both go back to the start.
              w.edit.anchor = w.edit.caret = 0;
              return true;
            }))
          return FALSE;
        notifyChanged(topLevelOf(window), u"changed");
        // Setting the text from code also sends EN_CHANGE, even when the text is the same, so a
        // parent that sets it again in each EN_CHANGE would recurse.
        notifyParent(window, EN_CHANGE);
        return TRUE;
      }
      case EM_LIMITTEXT: {
        // Zero asks for the largest limit. A lower limit does not cut text that is already there;
        // it only counts for later typing.
        const std::size_t limit =
            wParam == 0 ? kLargestEditLimit : static_cast<std::size_t>(wParam);
        withWindow(window, [&](Window& w) { return w.edit.limit = limit; });
        return 0;
      }
      case EM_GETLIMITTEXT: {
        auto limit = withWindow(window, [](Window& w) { return w.edit.limit; });
        return limit ? static_cast<LRESULT>(*limit) : 0;
      }
      case EM_SETSEL:
        withWindow(window, [&](Window& w) { return setSelection(w, wParam, lParam), true; });
        return 0;
      case EM_GETSEL: {
        auto sel = withWindow(window, [](Window& w) {
          return std::pair(selectionStart(w.edit), selectionEnd(w.edit));
        });
        if (!sel) return 0;
        if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(sel->first);
        if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(sel->second);
        // The return value has 16 bits for each end, so positions above 65535 are capped there,
        // while the optional pointers get the uncapped values. A selection from 2 to 5 returns
        // 0x00050002.
        const auto low = std::min<std::size_t>(sel->first, 0xFFFF);
        const auto high = std::min<std::size_t>(sel->second, 0xFFFF);
        return static_cast<LRESULT>(low | (high << 16));
      }
      case WM_CHAR:
      case WM_KEYDOWN: {
        auto result = withWindow(window, [&](Window& w) {
          return message == WM_CHAR ? onChar(w, static_cast<char16_t>(wParam))
                                    : onKeyDown(w, static_cast<int>(wParam));
        });
        if (result && *result == Edit::Changed) {
          notifyChanged(topLevelOf(window), u"changed");
          notifyParent(window, EN_CHANGE);
        } else if (result && *result == Edit::Refused) {
          notifyParent(window, EN_MAXTEXT);
        }
        return 0;
      }
      default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
  });
}

// Also serves controls of unknown kinds, because procedureOf falls back to it.
LRESULT staticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == BM_CLICK) {
    auto enabled = withWindow(window, [](Window& w) { return w.enabled; });
    // A click on a disabled button is swallowed: the message still returns 0, but the parent hears
    // nothing.
    if (enabled && *enabled) notifyParent(window, BN_CLICKED);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ovwin::desktop::detail
