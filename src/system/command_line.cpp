// Quoting arguments for the receiving program's command-line splitter.
#include "system/command_line.h"

namespace vext {

void appendQuotedArgument(std::u16string& commandLine, std::u16string_view argument) {
  commandLine += u" \"";
  std::size_t backslashes = 0;
  for (const char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there 2n+1 of them give n and the quote itself.
    commandLine.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
    backslashes = 0;
    commandLine += c;
  }
  // Before the closing quote, 2n give n.
  commandLine.append(2 * backslashes, u'\\');
  commandLine += u'"';
}

}  // namespace vext
