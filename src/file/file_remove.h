// Removing the files that a name or a wildcard pattern matches.
#pragma once

#include "ovwin/types.h"

namespace vext {

// Deletes each entry that a search on pattern returns, in the search's order, and answers
// how many were deleted. With clearFirst, a file's attributes are cleared before its
// deletion (folder entries are never touched) and put back when the deletion then fails.
// The first failure records the platform error and ends the removal. A pattern longer than
// 1023 characters, or an entry whose full path would be, also ends it, with
// ERROR_FILENAME_EXCED_RANGE recorded; nothing is written beyond the working buffer.
int removeMatching(const WCHAR* pattern, bool clearFirst) noexcept;

}  // namespace vext
