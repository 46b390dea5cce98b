// The command line that VEXT-SYS-SPAWN hands to the new process: each argument quoted by the
// Windows rules, so that every argument arrives whole and none can split or change another.
#pragma once

#include <string>
#include <string_view>

namespace vext {

// The longest command line, terminator not counted.
inline constexpr std::size_t kCommandLineMax = 4095;

// Appends a space and the argument between double quotes; a quote inside is escaped with a
// backslash and the backslashes before a quote or before the closing quote are doubled.
void appendQuotedArgument(std::u16string& commandLine, std::u16string_view argument);

}  // namespace vext
