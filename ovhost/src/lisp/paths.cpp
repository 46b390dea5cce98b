// Script file names and POSIX paths.
#include "paths.h"

#include <sys/stat.h>

#include "ovwin/path.h"
#include "ovwin/text.h"

namespace ovhost::lisp {

namespace {

// stat follows symbolic links, so a link to a regular file counts, while a folder does not.
bool isRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string posixPathOf(std::u16string_view name) {
  return ovwin::toPosixPath(name);
}

std::u16string driveFormOf(const std::string& posixPath) {
  return ovwin::toWindowsPath(posixPath);
}

std::string existingLispFile(std::u16string_view name) {
  const std::string path = posixPathOf(name);
  if (path.empty()) return {};
  // The exact name wins over the one with ".lsp" added.
  if (isRegularFile(path)) return path;
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // Only a dot after the last slash starts an extension: "/a.b/c" has none, so "/a.b/c.lsp" is
  // tried.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (!hasExtension && isRegularFile(path + ".lsp")) return path + ".lsp";
  return {};
}

}  // namespace ovhost::lisp
