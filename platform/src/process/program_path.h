// What the process calls need of program names beyond the path mapping of ovwin/path.h: the
// parts of a name, and the ".exe" rule that lets a name written for Windows start a Linux
// program.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace ovwin::detail {

// Whether the name has a folder part (a separator or a drive).
bool hasFolderPart(std::u16string_view name) noexcept;

// Whether the last component of a name has an extension.
bool hasExtension(std::u16string_view name) noexcept;

// Whether a POSIX path ends in ".exe" (any case) after at least one other character.
bool endsWithExe(std::string_view posix) noexcept;

// The path itself when an entry that is not a folder exists there; otherwise, for a name
// ending in ".exe" (any case), the same without that ending when that exists; else empty.
// When listed is given, it holds the current names of the path's folder: a name it does not
// hold is absent without a look.
std::string existingFile(const std::string& posix,
                         const std::unordered_set<std::string>* listed = nullptr);

}  // namespace ovwin::detail
