// Windows paths and POSIX paths, one to the other. Drive letters as a Windows program sees
// them: each names the folder that the configuration maps it to (ovwin::config::driveRoot);
// Z: is the POSIX root unless the configuration maps it elsewhere or switches it off. Both
// separators are accepted; "." and ".." are taken by their text, as Windows takes them, and never
// climb above a drive's root.
#pragma once

#include <string>
#include <string_view>

namespace ovwin {

// The POSIX path that a Windows path names, always absolute:
//   Z:\tmp\a.txt  -> /tmp/a.txt
//   \tmp\a.txt    -> on the drive of the current folder
//   C:a.txt       -> in the current folder when it is on C:, else in C:'s root
//   a.txt, ..\b   -> against the process's current folder
// A trailing separator is kept. Empty when the path names nothing that can be reached: an
// empty text, a text holding a NUL, an unmapped drive letter, a network path (\\server\share).
std::string toPosixPath(std::u16string_view windowsPath);

// The Windows form of a POSIX path (a relative one is taken against the current folder):
// on the mapped drive whose folder holds it (the longest such folder), else on Z: when Z: is
// the POSIX root. "/home/me" -> "Z:\home\me"; a drive's root keeps its separator ("C:\").
// Empty for a path that lies on no drive.
std::u16string toWindowsPath(std::string_view posixPath);

}  // namespace ovwin
