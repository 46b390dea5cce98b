// VEXT-FILE-CHDIR and VEXT-FILE-CWD: the process's current folder, which the host shares.
#include "file/current_folder.h"

#include <algorithm>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/file.h"

namespace vext {

void readCurrentFolder(WCHAR (&buffer)[kPathBufferSize]) noexcept {
  std::fill(std::begin(buffer), std::end(buffer), u'\0');
  // A folder that does not fit answers the size it needs and leaves the buffer as it is.
  GetCurrentDirectoryW(kPathBufferSize, buffer);
  buffer[kPathMaxLength] = 0;
}

int fileChdir() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* folder = nullptr;
  if (!args.takeText(folder) || !isTextWithText(folder) || !args.atEnd()) return reportError(5);
  if (!SetCurrentDirectoryW(folder)) {
    recordSystemError();
    ovedRetNil();
    return kFuncResult;
  }
  WCHAR current[kPathBufferSize];
  readCurrentFolder(current);
  ovedRetStr(current);
  return kFuncResult;
}

int fileCwd() {
  WCHAR current[kPathBufferSize];
  readCurrentFolder(current);
  ovedRetStr(current);
  return kFuncResult;
}

}  // namespace vext
