// Loading libraries by name as Windows programs do: a search over the executable's folder,
// the current folder and PATH; code libraries through the dynamic loader, and resource files
// as data that is read and never run.
#pragma once

#include <string>
#include <string_view>

#include "ovwin/types.h"

inline constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
inline constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x00000001;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

// Loads a code library; a second load of the same file answers the same handle.
HMODULE LoadLibraryW(LPCWSTR fileName) noexcept;

// With LOAD_LIBRARY_AS_DATAFILE or LOAD_LIBRARY_AS_IMAGE_RESOURCE the file is only read for
// its resources: nothing of it runs.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags) noexcept;

BOOL FreeLibrary(HMODULE module) noexcept;

// Exported symbols of a code library; null (ERROR_PROC_NOT_FOUND) for a data file.
FARPROC GetProcAddress(HMODULE module, LPCSTR name) noexcept;

// Null name: the executable. Otherwise a library already loaded, by file name or path.
HMODULE GetModuleHandleW(LPCWSTR moduleName) noexcept;

// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, nameOrAddress is an address inside the
// library; this is how a library finds its own handle while it is being loaded.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR nameOrAddress, HMODULE* module) noexcept;

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) noexcept;

namespace ovwin {

// Resolves a library name by the search order: a name with a folder part is taken against
// the current folder; a bare name is looked for in the executable's folder, the current
// folder, each folder of PATH, then each folder added by addLibraryFolder. Empty when it is
// not found.
std::string findLibraryFile(std::u16string_view name);

// Adds a folder to the end of the search: a program's own folder of libraries (an installed
// host's modules), which PATH and the folders before it can still override.
void addLibraryFolder(std::string folder);

// The folder of the running executable (no trailing separator).
std::string executableFolder();

}  // namespace ovwin
