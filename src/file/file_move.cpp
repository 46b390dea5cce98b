// VEXT-FILE-MOVE and the move with its fallback.
#include "file/file_move.h"

#include "frame/handlers.h"
#include "frame/messages.h"
#include "frame/results.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/error.h"
#include "ovwin/file.h"

namespace vext {

namespace {

bool sameExistingFile(LPCWSTR a, LPCWSTR b) noexcept {
  ovwin::FileIdentity first;
  ovwin::FileIdentity second;
  // A name whose identity cannot be read makes this false, so a missing destination goes on to the
  // fallback.
  return ovwin::fileIdentity(a, first) && ovwin::fileIdentity(b, second) && first == second;
}

}  // namespace

const MoveCalls& systemMoveCalls() noexcept {
  static const MoveCalls calls{MoveFileExW, MoveFileW, CopyFileW, DeleteFileW, sameExistingFile};
  return calls;
}

bool moveFile(const WCHAR* source, const WCHAR* destination, const MoveCalls& calls) noexcept {
  if (calls.moveEx(source, destination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
    return true;
  }
  // Other failures end here, before anything is deleted, with the replacing move's error still set
  // for the caller.
  if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
  // Deleting the destination first would lose the only copy when both names are one file.
  if (calls.sameFile(source, destination)) return true;
  // The result is ignored because the destination may not exist; if a file is still there, the
  // plain move fails, and the copy, told by TRUE not to overwrite, fails too.
  calls.remove(destination);
  if (calls.move(source, destination)) return true;
  if (!calls.copy(source, destination, TRUE)) return false;
  // When this deletion fails the answer is false, although the copy already stands at the
  // destination beside the source.
  return calls.remove(source);
}

int fileMove() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* source = nullptr;
  const WCHAR* destination = nullptr;
  if (!args.takeText(source) || !isTextWithText(source) || !args.takeText(destination) ||
      !isTextWithText(destination) || !args.atEnd()) {
    return reportError(9);
  }
  return answerSuccess(moveFile(source, destination));
}

}  // namespace vext
