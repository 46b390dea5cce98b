// The process's current folder as the layer keeps it. Windows keeps the current folder in the
// process, changed only through SetCurrentDirectoryW, and resolves relative names against the
// name it kept; the layer does the same, which spares asking the kernel for the folder's name
// at every name that needs it. A change also moves the kernel's current folder, so that
// children and plain POSIX calls start where the Windows calls do.
#pragma once

#include <cstdint>
#include <string>

namespace ovwin::detail {

// The current folder as an absolute POSIX path; empty, with errno set, when the kernel cannot
// name it (removed, longer than the system's limit). The name is the one the kernel gave when
// the folder was made current, or when it was first asked for.
std::string currentPosixFolder();

// A number that changes whenever the kept folder does, so that what was worked out from it
// can be kept as long as the number stands; 0 while no name is kept, when every use must ask.
std::uint64_t currentFolderChanges() noexcept;

// Makes the folder current, for the kernel and the layer alike: 0, or the errno of chdir.
// Code of this process that wants the current folder moved goes through here (tests too).
int changeCurrentFolder(const std::string& posix) noexcept;

}  // namespace ovwin::detail
