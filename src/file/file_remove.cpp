// VEXT-FILE-REMOVE. Each found name is written behind the pattern's folder part in one
// 1024-character working buffer, so the path deleted is the path found, never a cut one.
#include "file/file_remove.h"

#include <algorithm>

#include "file/find_search.h"
#include "file/path_normal.h"
#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/error.h"
#include "ovwin/file.h"

namespace vext {

int removeMatching(const WCHAR* pattern, bool clearFirst) noexcept {
  const std::size_t length = textLength(pattern);
  if (length > kPathMaxLength) {
    lastSystemError = ERROR_FILENAME_EXCED_RANGE;
    return 0;
  }
  WCHAR work[kPathBufferSize];
  std::copy_n(pattern, length + 1, work);
  std::size_t namePosition = length;
  while (namePosition > 0 && work[namePosition - 1] != u':' && work[namePosition - 1] != u'/' &&
         work[namePosition - 1] != u'\\') {
    --namePosition;
  }

  // The names and folder bits are all a removal needs; the other attributes are read only
  // to be put back after a clear.
  FindSearch search;
  if (!search.start(pattern, FindSearch::Kind::NamesOnly)) return 0;
  int removed = 0;
  do {
    const WIN32_FIND_DATAW& entry = search.data();
    const std::size_t nameLength = textLength(entry.cFileName);
    if (namePosition + nameLength > kPathMaxLength) {
      lastSystemError = ERROR_FILENAME_EXCED_RANGE;
      break;
    }
    std::copy_n(entry.cFileName, nameLength + 1, work + namePosition);

    const bool folder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    const bool clear = clearFirst && !folder;
    DWORD attributes = entry.dwFileAttributes;
    // An entry that has gone since the folder was read is passed over.
    if (clear && !search.attributes(FILE_ATTRIBUTE_NORMAL, attributes)) continue;
    if (clear && !SetFileAttributesW(work, 0)) {
      recordSystemError();
      break;
    }
    if (!DeleteFileW(work)) {
      const DWORD error = GetLastError();
      if (!clear && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) continue;
      recordSystemError();
      if (clear) SetFileAttributesW(work, attributes);
      break;
    }
    ++removed;
  } while (search.next());
  return removed;
}

int fileRemove() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* pattern = nullptr;
  if (!args.takeText(pattern) || !isTextWithText(pattern)) return reportError(10);
  const bool clearFirst = args.takeSwitch();
  if (!args.atEnd()) return reportError(10);
  ovedRetInt(removeMatching(pattern, clearFirst));
  return kFuncResult;
}

}  // namespace vext
