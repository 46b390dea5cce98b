// Program resolution for VEXT-SYS-SPAWN.
#include "system/program_resolution.h"

#include "ovwin/error.h"
#include "ovwin/file.h"
#include "ovwin/process.h"
#include "ovwin/text.h"

namespace vext {

namespace {

bool endsWithExe(std::u16string_view name) {
  return name.size() > 4 && ovwin::equalNoCase(name.substr(name.size() - 4), u".exe");
}

// Whether a file of that name exists, a relative name taken from the current folder. The
// search handle is closed on the way out. A name that the platform proves absent from its
// folder's listing is not searched for: the search would read the whole folder to find no
// spelling of it, and leave the same last error.
bool fileExists(const std::u16string& name) {
  if (ovwin::findFirstFileFindsNothing(name.c_str())) return false;
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileW(name.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace

bool resolveProgram(std::u16string& program) {
  std::u16string working = program;
  if (!endsWithExe(working)) working += u".exe";
  if (working.size() > kResolutionMax) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  program = working;
  if (fileExists(program)) return true;
  WCHAR found[kProgramMax + 1];
  const DWORD length =
      SearchPathW(nullptr, working.c_str(), u".exe", kProgramMax + 1, found, nullptr);
  if (length < 1 || length > kProgramMax) return false;
  program.assign(found, length);
  return true;
}

}  // namespace vext
