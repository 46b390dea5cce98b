// MessageBoxW: the style decoded into buttons, icon and default button as Windows does it,
// then shown by the driver.
#include "message_box.h"
#include "core/boundary.h"
#include "driver.h"
#include "ovwin/error.h"
#include "ovwin/text.h"
#include "window_table.h"

namespace ovwin::desktop::detail {

namespace {

// Turns a style word into a complete view before any driver is involved, so the drivers need not
// decode styles themselves. MessageBoxW checks the owner, builds the view and returns the driver's
// answer; 0 means failure, with the last error set on the paths that refuse the call here.
// buttonSet decides which buttons exist and whether Escape has an answer, and messageBoxView adds
// the help button, default, icon and give-up result. The remaining functions serve a box on
// display: they route its help request and name its buttons.
struct ButtonSet {
  std::vector<MessageBoxButton> buttons;
  std::optional<int> escape;  // Escape and the close box
};

// The button sets 0 to 6; no other exists.
std::optional<ButtonSet> buttonSet(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return ButtonSet{{{IDOK, u"OK"}}, IDOK};
    case MB_OKCANCEL:
      return ButtonSet{{{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}}, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      // No escape result: without a Cancel button, this set and Yes/No can be left only by
      // choosing a button.
      return ButtonSet{{{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}}, {}};
    case MB_YESNOCANCEL:
      return ButtonSet{{{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}}, IDCANCEL};
    case MB_YESNO:
      return ButtonSet{{{IDYES, u"&Yes"}, {IDNO, u"&No"}}, {}};
    case MB_RETRYCANCEL:
      return ButtonSet{{{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}}, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
      return ButtonSet{
          {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}},
          IDCANCEL};
    default:
      return std::nullopt;
  }
}

std::u16string iconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
      return u"stop";
    case MB_ICONQUESTION:
      return u"question";
    case MB_ICONWARNING:
      return u"warning";
    case MB_ICONINFORMATION:
      return u"information";
    default:
      return u"";  // other values show no icon
  }
}

bool has(const std::vector<MessageBoxButton>& buttons, int result) {
  for (const MessageBoxButton& b : buttons) {
    if (b.result == result) return true;
  }
  return false;
}

}  // namespace

std::optional<MessageBoxView> messageBoxView(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::optional<ButtonSet> set = buttonSet(type);
  if (!set) return std::nullopt;
  MessageBoxView view;
  view.owner = owner;
  view.text = text ? std::u16string(text) : std::u16string();
  view.caption = caption ? std::u16string(caption) : std::u16string(u"Error");
  view.style = type;
  view.buttons = std::move(set->buttons);
  // Appended after the set's own buttons, so their indexes do not move and the default-button
  // field can also select Help.
  if (type & MB_HELP) view.buttons.push_back({IDHELP, u"Help"});
  // A default button beyond the last is the first.
  const std::size_t wanted = (type & MB_DEFMASK) >> 8;
  // The field counts from 0 in bits 8 and up: 0x100 gives 1, the second button. 0x300 gives 3,
  // which selects Help after a set of three but falls back to 0 when there is no fourth button.
  view.defaultButton = wanted < view.buttons.size() ? wanted : 0;
  view.icon = iconOf(type);
  view.escapeResult = set->escape;
  // A user who cannot answer closes the box where it can be closed, else takes the answer
  // that goes on least: No, then Abort.
  if (view.escapeResult) {
    view.giveUpResult = *view.escapeResult;
  } else if (has(view.buttons, IDNO)) {
    view.giveUpResult = IDNO;
  } else if (has(view.buttons, IDABORT)) {
    view.giveUpResult = IDABORT;
  } else {
    view.giveUpResult = view.buttons.front().result;
  }
  return view;
}

void messageBoxHelp(const MessageBoxView& box) {
  // A box without an owner, or owned by the host's main window, has no dialog to ask, so its
  // request goes to the driver.
  if (box.owner && box.owner != mainWindow()) {
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, IDHELP, nullptr, 0, {0, 0}};
    // SendMessageW returns only after the owner has handled the message, so info can live on the
    // stack.
    SendMessageW(box.owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return;
  }
  if (auto driver = currentDriver()) driver->helpRequested(box.caption, IDHELP);
}

std::u16string buttonNames(const MessageBoxView& box) {
  std::u16string out;
  for (const MessageBoxButton& b : box.buttons) {
    if (!out.empty()) out.push_back(u' ');
    out += withoutMarker(b.label);
  }
  return out;
}

// Matches by result, not by position, so it works whatever the order of the buttons.
std::u16string resultName(const MessageBoxView& box, int result) {
  for (const MessageBoxButton& b : box.buttons) {
    if (b.result == result) return withoutMarker(b.label);
  }
  return {};
}

}  // namespace ovwin::desktop::detail

using namespace ovwin::desktop::detail;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) noexcept {
  // The guard supplies 0 if anything inside throws, since no exception may leave this noexcept
  // function.
  return ovwin::detail::guarded(0, [&]() -> int {
    // Checked before the style, so a call with both a dead owner and a bad style reports the
    // window error. A null owner is allowed.
    if (owner && !windowExists(owner)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    const std::optional<MessageBoxView> view = messageBoxView(owner, text, caption, type);
    auto driver = currentDriver();
    if (!view) {
      // The driver can be null here, and a bad style is still reported as such. Only the scripted
      // driver's record notes the refusal; no box is shown and no answer is taken from the queue.
      if (driver && driver->kind() == ovwin::desktop::DriverKind::Scripted) {
        ovwin::desktop::Shown entry{u"message-box", text ? text : u"", 0, {}};
        entry.details = {{u"caption", caption ? caption : u"Error"},
                         {u"style", ovwin::fromUtf8(std::to_string(type))},
                         {u"refused", u"no such button set"}};
        record(std::move(entry));
      }
      SetLastError(ERROR_INVALID_MSGBOX_STYLE);
      return 0;
    }
    if (!driver) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    return driver->messageBox(*view);
  });
}
