// What the file calls share: resolving a call's path with the Windows errors, the error of
// a failed POSIX call on a path (2 or 3), and the attributes kept in the permission bits and
// in user.DOSATTRIB.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "core/boundary.h"
#include "ovwin/error.h"
#include "ovwin/file.h"
#include "path_resolve.h"

namespace ovwin::detail {

// The bits kept in user.DOSATTRIB: all settable ones but read-only, which a file keeps in its
// permission bits and a folder keeps here too.
inline constexpr DWORD kStoredBits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY |
                                     FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
inline constexpr DWORD kSettableBits = kStoredBits | FILE_ATTRIBUTE_READONLY;

// Resolves the path of a file call. False with the last error set: 3 for an absent, empty or
// unreachable path, 123 for "*" or "?" in it.
bool resolveForCall(LPCWSTR path, ResolvedPath& out) noexcept;

// Sets the last error for a POSIX call on path that failed with err. A missing entry is 2
// when its folder exists and 3 when the folder is missing too.
void setErrorForPath(int err, const std::string& posix) noexcept;

// The bits stored in user.DOSATTRIB of a file (links followed); 0 when it has none.
DWORD storedAttributes(const char* posix) noexcept;

// How storedAttributesAt reads the bits. Most entries of most folders have no extended
// attribute at all, which asking for the list of their names tells more cheaply than reading
// one; an entry that has some then costs a second call, so a search lists first only until
// it meets such an entry (on a system that labels every file, its first).
enum class StoredRead { Direct, ListFirst };

// The same for the entry name of the folder open as folder: read through the folder where
// the system can (Linux 6.13 and later), which spares a walk of the whole path per entry,
// else by the path that the folder's POSIX path and the name make. listed tells whether
// ListFirst found attributes to read.
DWORD storedAttributesAt(int folder, const char* name, std::string_view folderPath, StoredRead how,
                         bool& listed) noexcept;

// The attributes of an entry from its stored bits, its mode (links followed), whether it is
// a link, and its name (a name beginning with a dot is hidden).
DWORD attributesFrom(DWORD stored, mode_t mode, bool isLink, std::string_view name) noexcept;

// attributesFrom with the stored bits of the file at posix.
DWORD attributesOf(const char* posix, const struct stat& st, bool isLink,
                   std::string_view name) noexcept;

// Writes the stored bits (removes the extended attribute for 0). False with errno set.
bool writeStoredAttributes(const char* posix, DWORD bits) noexcept;

// 100-nanosecond steps since 1601.
FILETIME toFileTime(long long seconds, long nanoseconds) noexcept;

}  // namespace ovwin::detail
