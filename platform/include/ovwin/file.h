// Files and folders as Windows programs see them: attributes, copy, move, delete, folders,
// the current folder, directory searches and opening files. Paths are Windows paths
// (ovwin/path.h); failures answer the Windows value and leave the Windows error number in
// GetLastError.
//
// Attributes: read-only is the owner's write permission of a file (of a folder it is kept
// with the others); hidden, system, archive and the other settable bits live in the extended
// attribute user.DOSATTRIB as a text such as "0x22"; a name beginning with a dot is also
// hidden; a symbolic link adds FILE_ATTRIBUTE_REPARSE_POINT to what it points to; a file
// with no attribute reads FILE_ATTRIBUTE_NORMAL.
#pragma once

#include <cstdint>
#include <string_view>

#include "ovwin/close_handle.h"
#include "ovwin/file_pattern.h"
#include "ovwin/types.h"

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;
inline constexpr DWORD FILE_ATTRIBUTE_OFFLINE = 0x00001000;
inline constexpr DWORD FILE_ATTRIBUTE_NOT_CONTENT_INDEXED = 0x00002000;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD FILE_SHARE_DELETE = 0x00000004;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;
inline constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// The attributes of a file or folder; INVALID_FILE_ATTRIBUTES with 2 (file missing) or 3 (a
// folder of the path missing). A success leaves ERROR_SUCCESS as the last error.
DWORD GetFileAttributesW(LPCWSTR fileName) noexcept;

// Sets read-only, hidden, system, archive, temporary, offline and not-content-indexed;
// other bits are ignored, and 0 or FILE_ATTRIBUTE_NORMAL clears them all. Where the file
// system keeps no extended attributes, setting one of the bits kept there fails with
// ERROR_NOT_SUPPORTED.
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) noexcept;

// Copies a file with its permissions, attributes and last-write time. The copy is written
// beside the destination and renamed over it, so the destination is never half-written.
// failIfExists: an existing destination fails with 80. A destination that is read-only or
// hidden fails with 5; copying a file onto itself fails with 32.
BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) noexcept;

// Renames a file or folder. MOVEFILE_REPLACE_EXISTING replaces an existing file (never a
// folder, never a read-only file: 5); without it an existing destination fails with 183.
// MOVEFILE_COPY_ALLOWED moves a file to another file system by copying it and deleting the
// source; without it that fails with 17. Other flags but MOVEFILE_WRITE_THROUGH: 87.
BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) noexcept;

// MoveFileExW with MOVEFILE_COPY_ALLOWED: never replaces.
BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) noexcept;

// Deletes a file; a read-only file or a folder fails with 5.
BOOL DeleteFileW(LPCWSTR fileName) noexcept;

// Makes one folder; an existing one fails with 183, a missing parent with 3.
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes) noexcept;

// Removes an empty folder (or a link to a folder); not empty: 145; the current folder: 32;
// a file: 267; read-only: 5.
BOOL RemoveDirectoryW(LPCWSTR pathName) noexcept;

// The current folder in drive form ("Z:\home\me"; a root keeps its separator). Answers its
// length; when size is too small, the size needed with the terminator, buffer untouched.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) noexcept;

// Changes the process's current folder.
BOOL SetCurrentDirectoryW(LPCWSTR pathName) noexcept;

// Searches a folder for the names that match the last component of the path, without
// regard to case and with the Windows reading of "*" and "?" ("*.*" is every name, "*." a
// name without a dot, "a?" is "a" or a two-letter name). "." and ".." come first (not in a
// drive's root), then the entries in a stable case-insensitive order. Nothing matching: 2;
// a folder missing: 3; FindNextFileW past the end: FALSE with 18.
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) noexcept;

enum FINDEX_INFO_LEVELS : int {
  FindExInfoStandard = 0,
  FindExInfoBasic = 1,
  // The layer's own level: cFileName, and of the attributes FILE_ATTRIBUTE_DIRECTORY alone
  // (a link counts as what it points to); every other field is 0. Reading the status of
  // each entry costs calls that a caller who needs only the names can spare.
  FindExInfoNamesOnly = 0x100
};
enum FINDEX_SEARCH_OPS {
  FindExSearchNameMatch = 0,
  FindExSearchLimitToDirectories = 1,
  FindExSearchLimitToDevices = 2
};
inline constexpr DWORD FIND_FIRST_EX_CASE_SENSITIVE = 0x1;
inline constexpr DWORD FIND_FIRST_EX_LARGE_FETCH = 0x2;

// FindFirstFileW with the two information levels of Windows (the same here: there are no
// short names) and FindExInfoNamesOnly, and with FindExSearchLimitToDirectories, which
// answers folders only and so spares the records of the files around them (not with
// FindExInfoNamesOnly). findFileData is a WIN32_FIND_DATAW. Other search kinds, a filter,
// and flags but FIND_FIRST_EX_LARGE_FETCH: 87.
HANDLE FindFirstFileExW(LPCWSTR fileName, FINDEX_INFO_LEVELS infoLevel, LPVOID findFileData,
                        FINDEX_SEARCH_OPS searchOp, LPVOID searchFilter,
                        DWORD additionalFlags) noexcept;
BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) noexcept;
BOOL FindClose(HANDLE findFile) noexcept;

// Opens or creates a file (all five dispositions). Share modes are accepted and not
// enforced. A folder opens only with FILE_FLAG_BACKUP_SEMANTICS. A read-only file refuses
// writing, truncation and FILE_FLAG_DELETE_ON_CLOSE with 5. With FILE_FLAG_DELETE_ON_CLOSE
// the file is deleted when its handle is closed. Closed with CloseHandle.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                   LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile) noexcept;

namespace ovwin {

// Which file a path names, links followed: two paths name the same file exactly when both
// numbers are equal.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// False, with the last error set, when the path names nothing.
bool fileIdentity(LPCWSTR path, FileIdentity& identity) noexcept;

// The attributes (dwFileAttributes as FindExInfoBasic fills it) of the entry that the
// search's last FindFirstFileExW or FindNextFileW answered, read through the searched folder,
// so that a search of names alone reads them only for the entries it needs them of. Only
// the bits of wanted are sure to be right (FILE_ATTRIBUTE_NORMAL asks for all of them):
// what no wanted bit depends on is not read. False with 6 for a handle that is no search, 2
// when the entry has gone since.
bool findEntryAttributes(HANDLE search, DWORD wanted, DWORD& attributes) noexcept;

// Whether the entry that the search answered last carries every bit of mask, as
// findEntryAttributes would tell it (FILE_ATTRIBUTE_NORMAL: that it has no other attribute).
// Only what can settle the answer is read, and a read that rules the entry out spares the
// rest: a mask that a folder's own listing or the name already answers needs no read at all.
// False with 6 for a handle that is no search, 2 when the entry has gone since.
bool findEntryHasAttributes(HANDLE search, DWORD mask, bool& has) noexcept;

// Which folder a search reads, as fileIdentity tells it, taken from the folder the search
// holds open: a walk down a tree learns it without looking the folder's path up again, and
// it is the folder whose entries the search answers even when its path changed since. False
// with 6 for a handle that is no search.
bool findFolderIdentity(HANDLE search, FileIdentity& identity) noexcept;

}  // namespace ovwin
