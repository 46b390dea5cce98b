// VEXT-FILE-MKDIR and VEXT-FILE-RMDIR: one folder at a time.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "frame/results.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/file.h"

namespace vext {

namespace {

// The shape both share: exactly one text with text in it, one platform call, T or nil.
int folderCall(std::uint16_t message, BOOL (*call)(LPCWSTR) noexcept) {
  ArgCursor args(ovedGetArgs());
  const WCHAR* folder = nullptr;
  if (!args.takeText(folder) || !isTextWithText(folder) || !args.atEnd()) {
    return reportError(message);
  }
  return answerSuccess(call(folder));
}

BOOL createFolder(LPCWSTR folder) noexcept {
  return CreateDirectoryW(folder, nullptr);
}

}  // namespace

int fileMkdir() {
  return folderCall(8, createFolder);
}

int fileRmdir() {
  return folderCall(11, RemoveDirectoryW);
}

}  // namespace vext
