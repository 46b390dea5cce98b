// Message boxes between MessageBoxW and the drivers: the view a style gives, the Help
// button's request, and the names the record and the terminal show.
#pragma once

#include <optional>
#include <string>

#include "dialog_input.h"
#include "driver.h"

namespace ovwin::desktop::detail {

// The box a style gives; empty for a button set that does not exist. A null caption is
// "Error".
std::optional<MessageBoxView> messageBoxView(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// The Help button: WM_HELP to the owner, or the host's help when the host's window owns it.
void messageBoxHelp(const MessageBoxView& box);
// "Yes No Cancel": the buttons without their access-key markers.
std::u16string buttonNames(const MessageBoxView& box);
// The name of the button of that result; empty when the box has none.
std::u16string resultName(const MessageBoxView& box, int result);

}  // namespace ovwin::desktop::detail
