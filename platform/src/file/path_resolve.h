// The one place where Windows paths become POSIX paths and back; every file call of the
// layer resolves its names here.
#pragma once

#include <string>
#include <string_view>

namespace ovwin::detail {

struct ResolvedPath {
  std::string posix;       // absolute, "." and ".." resolved by their text
  bool driveRoot = false;  // the path names the root folder of its drive
  bool wildcard = false;   // some component holds "*" or "?"
};

// False (out untouched) when the path names nothing reachable; see ovwin::toPosixPath.
bool resolvePath(std::u16string_view windowsPath, ResolvedPath& out);

// A folder search's text split as the search splits it: the folder up to and with its last
// separator, else a drive's "C:", else "."; and the pattern after that.
void splitSearchText(std::u16string_view text, std::u16string& folder,
                     std::u16string_view& pattern);

// The folder part of an absolute POSIX path ("/" for "/a"); the path itself when it is "/".
std::string parentOf(const std::string& posix);

// The last component of an absolute POSIX path ("" for "/").
std::string_view lastComponent(const std::string& posix);

}  // namespace ovwin::detail
