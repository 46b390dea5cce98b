// Reads the layer's configuration from the environment on every call, so that a test or an
// embedding program can point it elsewhere at any time.
#include "core/config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace ovwin::config {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

}  // namespace

std::string rootDir() {
  if (const char* r = std::getenv("OVWIN_ROOT"); r && *r) return r;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/ovwin";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/ovwin";
}

std::string registryDir() {
  return envOr("OVWIN_REGISTRY_DIR", rootDir() + "/registry");
}

bool machineHiveWritable() {
  const char* v = std::getenv("OVWIN_HKLM_WRITABLE");
  return v && v[0] == '1' && v[1] == 0;
}

std::string windowsDir() {
  return envOr("OVWIN_WINDOWS_DIR", rootDir() + "/windows");
}

std::string driveRoot(char16_t letter) {
  if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - u'a' + u'A');
  if (letter < u'A' || letter > u'Z') return {};
  if (letter == u'Z') return "/";
  const std::string name = std::string("OVWIN_DRIVE_") + static_cast<char>(letter);
  if (const char* v = std::getenv(name.c_str()); v && *v) return v;
  if (letter == u'C') return rootDir() + "/drive_c";
  return {};
}

bool makeFolders(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace ovwin::config
