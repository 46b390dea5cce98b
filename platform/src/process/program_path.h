// Program names as Windows programs write them, turned into POSIX paths and back, and the
// ".exe" rule that lets a name written for Windows start a Linux program.
#pragma once

#include <string>
#include <string_view>

namespace ovwin::detail {

// The absolute POSIX path of a name in Windows form: both separators, "Z:" the POSIX root
// and other drive letters as configured, a leading separator on the root, a relative name
// against the current folder; "." and ".." resolved. Empty when the drive is not mapped.
std::string posixPath(std::u16string_view name);

// An absolute POSIX path in drive form: "/usr/bin/sh" is "Z:\usr\bin\sh".
std::u16string driveForm(const std::string& posix);

// Whether the name has a folder part (a separator or a drive).
bool hasFolderPart(std::u16string_view name) noexcept;

// Whether the last component of a name has an extension.
bool hasExtension(std::u16string_view name) noexcept;

// The path itself when an entry that is not a folder exists there; otherwise, for a name
// ending in ".exe" (any case), the same without that ending when that exists; else empty.
std::string existingFile(const std::string& posix);

}  // namespace ovwin::detail
