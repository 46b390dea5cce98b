// Script file names and POSIX paths.
#include "paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "ovwin/config.h"
#include "ovwin/text.h"

namespace ovhost::lisp {

namespace {

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string posixPathOf(std::u16string_view name) {
  std::string path = ovwin::toUtf8(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  const bool hasDrive = path.size() >= 2 && path[1] == ':' &&
                        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (!hasDrive) return path;
  std::string root = ovwin::config::driveRoot(ovwin::asciiUpper(static_cast<char16_t>(path[0])));
  if (root.empty()) return {};
  std::string rest = path.substr(2);
  if (rest.empty() || rest[0] != '/') rest.insert(rest.begin(), '/');
  if (!root.empty() && root.back() == '/') root.pop_back();
  return root + rest;
}

std::u16string driveFormOf(const std::string& posixPath) {
  std::string absolute = posixPath;
  if (absolute.empty() || absolute[0] != '/') {
    std::vector<char> cwd(4096);
    if (::getcwd(cwd.data(), cwd.size())) absolute = std::string(cwd.data()) + "/" + absolute;
  }
  std::u16string out = u"Z:" + ovwin::fromUtf8(absolute);
  for (char16_t& c : out) {
    if (c == u'/') c = u'\\';
  }
  return out;
}

std::string existingLispFile(std::u16string_view name) {
  const std::string path = posixPathOf(name);
  if (path.empty()) return {};
  if (isRegularFile(path)) return path;
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (!hasExtension && isRegularFile(path + ".lsp")) return path + ".lsp";
  return {};
}

}  // namespace ovhost::lisp
