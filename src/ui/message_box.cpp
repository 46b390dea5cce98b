// VEXT-UI-MESSAGE: a modal message box owned by the host's main window; the script gets the
// result of the button that closed it.
#include <cstdint>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/desktop.h"

namespace vext {

int uiMessage() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* text = nullptr;
  const WCHAR* caption = nullptr;
  std::int32_t style = 0;
  if (!args.takeText(text)) return reportError(37);
  if (!args.atEnd()) {
    if (!args.takeText(caption)) return reportError(37);
    if (!args.atEnd() && !args.takeShort(style)) return reportError(37);
    if (!args.atEnd()) return reportError(37);
  }
  // The style is widened with its sign: -1 is every bit set.
  ovedRetInt(MessageBoxW(lpsw_orvnMainWnd(), text ? text : u"", caption, static_cast<UINT>(style)));
  return kFuncResult;
}

}  // namespace vext
