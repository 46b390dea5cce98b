// The process environment as Windows programs see it: names compare without case, values
// are wide texts, %NAME% references expand.
#pragma once

#include <string>
#include <string_view>

#include "ovwin/types.h"

// Length without the terminator on success; the size needed, terminator included, when the
// buffer is too small; 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) noexcept;

// Sets the variable, or removes it when value is null.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) noexcept;

// Replaces each %NAME% of a set variable by its value, in one pass. Answers the size of the
// result with its terminator; a value above size means the buffer was too small.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR dest, DWORD size) noexcept;

namespace ovwin {

// The value of a variable, found without regard to case; false when it is not set.
bool environmentValue(std::u16string_view name, std::u16string& value);

// ExpandEnvironmentStringsW as a string.
std::u16string expandEnvironment(std::u16string_view text);

}  // namespace ovwin
