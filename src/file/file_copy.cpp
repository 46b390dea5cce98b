// VEXT-FILE-COPY: copies a file, overwriting only when the caller asks.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "frame/results.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/error.h"
#include "ovwin/file.h"

namespace vext {

int fileCopy() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* source = nullptr;
  const WCHAR* destination = nullptr;
  if (!args.takeText(source) || !isTextWithText(source) || !args.takeText(destination) ||
      !isTextWithText(destination)) {
    return reportError(6);
  }
  const bool overwrite = args.takeSwitch();
  if (!args.atEnd()) return reportError(6);
  const bool copied = CopyFileW(source, destination, overwrite ? FALSE : TRUE);
  if (!copied && GetLastError() == ERROR_REQUEST_ABORTED && ovedUserBreak()) {
    // Stopped at the user's break: the copy left nothing, and the call fails.
    recordSystemError();
    return reportError(47);
  }
  return answerSuccess(copied);
}

}  // namespace vext
