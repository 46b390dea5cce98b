// The copy that CopyFileW and the move to another file system share.
#pragma once

#include <string>

namespace ovwin::detail {

// Copies the file at source (links followed) to destination with its permissions, stored
// attributes and times. The data goes to a new file beside the destination, which is then
// renamed over it (replace) or given its name only when the name is free (!replace: 80 when
// it is taken). False with the last error set; the destination is then as it was.
bool copyFileContents(const std::string& source, const std::string& destination,
                      bool replace) noexcept;

}  // namespace ovwin::detail
