// Input to a dialog as a person gives it, for both drivers: keys that the dialog handles
// itself (Enter presses the default button, Escape cancels, Tab moves the focus, F1 asks
// for help), characters typed into the focused control, button clicks and the close box.
#pragma once

#include <optional>
#include <string_view>

#include "ovwin/window.h"

namespace ovwin::desktop::detail {

void dialogKey(HWND dialog, int virtualKey);
void dialogChar(HWND dialog, char16_t c);
// Clicks the enabled button of that id; false when there is none.
bool dialogClick(HWND dialog, int id);
void dialogClose(HWND dialog);
bool dialogEnded(HWND dialog);
// Ends the dialog with IDCANCEL when nothing else could end it.
void dialogForceCancel(HWND dialog);

// The id of the button that Enter presses: IDOK.
int defaultButtonOf(HWND dialog);
// The button whose text (without its & marker, without regard to case) or id is that text.
std::optional<int> buttonNamed(HWND dialog, std::u16string_view name);

// A label without its access-key marker ("&Yes" -> "Yes"; "&&" stays one "&").
std::u16string withoutMarker(std::u16string_view label);
// The access key of a label, upper-cased; 0 when it has none.
char16_t accessKeyOf(std::u16string_view label);

}  // namespace ovwin::desktop::detail
