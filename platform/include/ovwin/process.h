// Processes as Windows programs start and watch them: CreateProcessW with a command line that
// the child splits by the Windows rules, process handles (multiples of 4 from 4 to 32764, so
// they fit in 16 bits, while such a value is free) to wait on, read the exit code of,
// terminate and CloseHandle, SearchPathW
// for programs, and the calling process's own id and sleep. Closing a handle leaves the process
// running; it is still collected when it ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ovwin/close_handle.h"  // CloseHandle closes process and thread handles too
#include "ovwin/types.h"
#include "ovwin/window.h"  // the SW_ show commands of STARTUPINFOW

inline constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
inline constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;

inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
inline constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;

inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

inline constexpr DWORD STILL_ACTIVE = 0x00000103;

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// The calling process's startup information: no flags, no titles, no standard handles.
void GetStartupInfoW(LPSTARTUPINFOW info) noexcept;

// Starts a program. The application name is the program itself, taken as it stands (relative
// to the current folder, no search, no extension added), except that a name ending in ".exe"
// that does not exist is also tried without that ending; without one, the program is the
// command line's first word, searched for as SearchPathW does with ".exe". The command line
// is split into the child's arguments by the Windows rules; its first word is the child's
// argv[0], or the application name when that word is empty. The environment (null: the
// caller's; CREATE_UNICODE_ENVIRONMENT: a wide block) and the current folder (null: the
// caller's) are the child's. Without inheritHandles the child gets only the standard input,
// output and error. The startup information's show-window fields are kept with the process
// (processStartState); a terminal has no windows to show. Security attributes and the
// priority class have no effect.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation) noexcept;

// A process or thread handle: WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT when it
// has not within the time-out (INFINITE: none), WAIT_FAILED with ERROR_INVALID_HANDLE for
// anything else. Neither WAIT_OBJECT_0 nor WAIT_TIMEOUT touches the last error.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) noexcept;

// STILL_ACTIVE while the process runs; its exit status once it has exited (0-255), the code
// given to TerminateProcess, or 128 plus the signal number when a signal ended it.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) noexcept;

// Ends the process (SIGKILL) and makes exitCode its exit code; does not wait for it. A process
// that has already ended: FALSE with ERROR_ACCESS_DENIED.
BOOL TerminateProcess(HANDLE process, UINT exitCode) noexcept;

// Looks for a file: a name with a folder part against the current folder only; otherwise in
// the folders of path (separated by ';'), or, when path is null, in the executable's folder,
// the current folder, the Windows folder and each folder of PATH. The extension is added only
// to a name without one; a name ending in ".exe" that does not exist is also tried without
// that ending. Answers the full path in drive form and its length; the size needed,
// terminator included, when the buffer is too small; 0 with ERROR_FILE_NOT_FOUND when nothing
// is found and ERROR_INVALID_PARAMETER for an empty name.
DWORD SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD bufferLength,
                  LPWSTR buffer, LPWSTR* filePart) noexcept;

DWORD GetCurrentProcessId() noexcept;

// Sleeps the calling thread; INFINITE never returns. The user's break (ovwin/user_break.h) ends
// a sleep at once, also one that is pending when the sleep begins.
void Sleep(DWORD milliseconds) noexcept;

namespace ovwin {

// The arguments that a Windows program's C runtime makes of a command line: the program name
// by its own rules, then the arguments with the quote and backslash rules.
std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine);

// The show-window fields that CreateProcessW kept for a process or thread handle; false for
// any other handle.
bool processStartState(HANDLE handle, DWORD& flags, WORD& showWindow) noexcept;

// Whether a process started now would get a handle below 0x10000 (a 16-bit integer). When
// all 8 191 such values are held by open handles, CreateProcessW still starts the process and
// answers a handle of the general range.
bool smallProcessHandleFree() noexcept;

// True when FindFirstFileW(fileName) is known to find nothing: the name has no wildcard and
// the current listing of its folder, remembered from an earlier look, holds it in no spelling.
// The last error is then ERROR_FILE_NOT_FOUND, as that call leaves it. False when nothing is
// known (the name may be there, or the folder was not proven unchanged): the last error is
// untouched and FindFirstFileW itself must be asked.
bool findFirstFileFindsNothing(LPCWSTR fileName) noexcept;

}  // namespace ovwin
