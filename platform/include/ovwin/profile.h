// INI files through the private-profile calls, with the Windows rules for where a file lives,
// how it is read and how it is edited (docs/registry.md). Files without a byte-order mark are
// UTF-8; a UTF-8 mark is recognised and kept; UTF-16LE files (FF FE) stay UTF-16LE.
#pragma once

#include <cstdint>

#include "ovwin/types.h"

// With section and key: the value, or the default (trailing spaces removed) when the file,
// section or key is missing; a value that does not fit is cut to size - 1. With no section:
// the file's section names; with no key: the section's key names. Names come one after
// another, each terminated, with one more terminator at the end; a list that does not fit
// is cut and answers size - 2. Answers the number of characters copied.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned,
                               DWORD size, LPCWSTR fileName) noexcept;

// Writes key=value into the section, creating the file, the section and the key as needed.
// A null value removes the key; a null key removes the whole section. All null but the file
// forgets what is cached of that file. A section, key or value holding a line break, or a
// name that could not be read back (a section with ']', a key with '=' or beginning with
// '[' or ';'), is refused with ERROR_INVALID_PARAMETER and the file is left untouched.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value,
                                LPCWSTR fileName) noexcept;

namespace ovwin {

// How many times this process has parsed an INI file; reads of an unchanged file reuse the
// parsed form.
std::uint64_t profileFilesParsed() noexcept;

}  // namespace ovwin
