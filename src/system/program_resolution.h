// Finding the program that VEXT-SYS-SPAWN starts: ".exe" added unless the name ends in it, the
// name itself when such a file exists (relative to the current folder), else the platform's
// search for programs.
#pragma once

#include <string>

namespace vext {

// The longest program text that resolution works on, terminator not counted.
inline constexpr std::size_t kResolutionMax = 1023;
// The longest resolved program (the program buffer), terminator not counted.
inline constexpr std::size_t kProgramMax = 4095;

// Replaces program by the name or full path to start; false with the platform's last error
// when it cannot be found (ERROR_FILENAME_EXCED_RANGE when the text is too long to work on).
bool resolveProgram(std::u16string& program);

}  // namespace vext
