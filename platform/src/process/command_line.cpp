// Splitting a command line into arguments as a Windows program's C runtime does, so that a
// Linux program started by CreateProcessW gets the arguments a Windows program would.
#include "ovwin/process.h"

namespace ovwin {

namespace {

bool isBlank(char16_t c) noexcept {
  return c == u' ' || c == u'\t';
}

// The program name: up to the closing quote when it starts with one, else up to the first
// blank; quotes are not special otherwise and backslashes never are.
std::u16string programName(std::u16string_view line, std::size_t& i) {
  std::u16string name;
  if (i < line.size() && line[i] == u'"') {
    ++i;
    while (i < line.size() && line[i] != u'"')
      name.push_back(line[i++]);
    if (i < line.size()) ++i;  // the closing quote
  } else {
    while (i < line.size() && !isBlank(line[i]))
      name.push_back(line[i++]);
  }
  return name;
}

// One argument from i on. Before a quote, 2n backslashes give n and the quote delimits, 2n+1
// give n and a literal quote; other backslashes are literal. Inside quotes, "" gives one
// quote and ends the quoted part.
std::u16string nextArgument(std::u16string_view line, std::size_t& i) {
  std::u16string arg;
  bool quoted = false;
  while (i < line.size()) {
    std::size_t backslashes = 0;
    while (i < line.size() && line[i] == u'\\') {
      ++backslashes;
      ++i;
    }
    if (i < line.size() && line[i] == u'"') {
      arg.append(backslashes / 2, u'\\');
      if (backslashes % 2 == 1) {
        arg.push_back(u'"');
        ++i;
      } else if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
        arg.push_back(u'"');
        quoted = false;
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    arg.append(backslashes, u'\\');
    if (i >= line.size() || (!quoted && isBlank(line[i]))) break;
    arg.push_back(line[i++]);
  }
  return arg;
}

}  // namespace

std::vector<std::u16string> splitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  if (line.empty()) return args;
  std::size_t i = 0;
  args.push_back(programName(line, i));
  for (;;) {
    while (i < line.size() && isBlank(line[i]))
      ++i;
    if (i >= line.size()) break;
    args.push_back(nextArgument(line, i));
  }
  return args;
}

}  // namespace ovwin
