// The path normal form of the file functions: pure text operations on wide paths that join
// a folder and a name, split a path into its folder and its name, and tell whether a path
// is to be completed with the current folder. None of them touches the file system.
//
// Every operation works in 1024-character buffers (1023 characters and the terminator):
// output buffers given by callers hold kPathBufferSize characters, and inputs are read up
// to their first kPathMaxLength characters.
#pragma once

#include <cstddef>
#include <string>

#include "ovwin/types.h"

namespace vext {

inline constexpr std::size_t kPathBufferSize = 1024;
inline constexpr std::size_t kPathMaxLength = kPathBufferSize - 1;

// Characters before the terminator; 0 for an absent text.
std::size_t textLength(const WCHAR* text) noexcept;

// Turns every "/" of the path into "\", unless its first 1023 characters hold "file:///" or
// "http://" in any case (a URL keeps its slashes).
void normaliseSeparators(WCHAR* path) noexcept;

// True when text ends with suffix, compared with case; false when either is absent or the
// suffix is empty.
bool endsWith(const WCHAR* text, const WCHAR* suffix) noexcept;

// Removes the first "file:///" (lower case only) and then turns every "/" into "\"; a text
// without it is unchanged. Copies the result to output when given; answers its length.
std::size_t stripFileUrlPrefix(const WCHAR* path, WCHAR* output) noexcept;

// The normal-form path of folder and name (either may be absent) in output, which is
// answered. A joined path that would pass kPathMaxLength characters gives the empty text,
// which every caller takes as "no such path".
WCHAR* joinPath(WCHAR* output, const WCHAR* folder, const WCHAR* name) noexcept;

// The folder part of a path (C:\dir\a.txt -> C:\dir, C:a.txt -> C:\); copied to output when
// given; answers its length.
std::size_t folderPart(const WCHAR* path, WCHAR* output) noexcept;
std::u16string folderPart(const WCHAR* path);

// The name part of a path (C:\dir\a.txt -> a.txt); copied to output when given; answers its
// length.
std::size_t namePart(const WCHAR* path, WCHAR* output) noexcept;
std::u16string namePart(const WCHAR* path);

// True when the path is to be completed with the current folder: "." or "..", no "\" at
// all, "\..\" inside or "\.." at the end, a start of ".\" or "..\", or a single leading "\".
// The text alone decides.
bool isRelativePath(const WCHAR* path) noexcept;

}  // namespace vext
