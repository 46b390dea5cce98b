// Command lines on arbitrary input: splitting never crashes, and arguments quoted the way
// VEXT-SYS-SPAWN quotes them always come back from the splitter whole and unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ovwin/process.h"
#include "system/command_line.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes as UTF-16 units; a 0 unit ends one argument.
  std::vector<std::u16string> arguments(1);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) {
      arguments.emplace_back();
    } else {
      arguments.back().push_back(unit);
    }
  }

  ovwin::splitCommandLine(arguments.front());

  std::u16string line;
  for (const std::u16string& a : arguments)
    vext::appendQuotedArgument(line, a);
  const std::vector<std::u16string> split = ovwin::splitCommandLine(line);
  require(split.size() == arguments.size() + 1);
  require(split[0].empty());
  for (std::size_t i = 0; i < arguments.size(); ++i)
    require(split[i + 1] == arguments[i]);
  return 0;
}
