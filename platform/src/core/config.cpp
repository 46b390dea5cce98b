// Reads the layer's configuration from the environment on every call, so that a test or an
// embedding program can point it elsewhere at any time.
#include "core/config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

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
  const std::string name = std::string("OVWIN_DRIVE_") + static_cast<char>(letter);
  if (const char* v = std::getenv(name.c_str())) {
    if (*v || letter == u'Z') return v;
  }
  if (letter == u'C') return rootDir() + "/drive_c";
  if (letter == u'Z') return "/";
  return {};
}

std::array<std::string, 26> driveRoots() {
  std::array<std::string, 26> roots;
  std::array<bool, 26> set{};
  constexpr std::string_view kPrefix = "OVWIN_DRIVE_";
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    if (entry.size() < kPrefix.size() + 2 || entry.compare(0, kPrefix.size(), kPrefix) != 0 ||
        entry[kPrefix.size() + 1] != '=') {
      continue;
    }
    const char letter = entry[kPrefix.size()];
    if (letter < 'A' || letter > 'Z') continue;
    const int i = letter - 'A';
    if (set[i]) continue;  // the first one counts, as getenv finds it
    set[i] = true;
    roots[i] = std::string(entry.substr(kPrefix.size() + 2));
  }
  if (!set['C' - 'A'] || roots['C' - 'A'].empty()) roots['C' - 'A'] = rootDir() + "/drive_c";
  if (!set['Z' - 'A']) roots['Z' - 'A'] = "/";
  return roots;
}

namespace {

// Inline, and stopping at the entry's end: the prefixes are short and known.
bool startsWith(const char* text, std::string_view prefix) noexcept {
  for (const char c : prefix) {
    if (*text++ != c) return false;
  }
  return true;
}

// Looked at for every variable at every check: the first letter sorts most out, and no
// entry is measured before it is known to be one.
bool isDriveSetting(const char* entry) noexcept {
  switch (entry[0]) {
    case 'O':
      return startsWith(entry, "OVWIN_DRIVE_") || startsWith(entry, "OVWIN_ROOT=");
    case 'X':
      return startsWith(entry, "XDG_DATA_HOME=");
    case 'H':
      return startsWith(entry, "HOME=");
    default:
      return false;
  }
}

}  // namespace

std::string driveSettings() {
  std::string settings;
  for (char** e = environ; e && *e; ++e) {
    if (!isDriveSetting(*e)) continue;
    settings += *e;
    settings += '\0';
  }
  return settings;
}

bool sameDriveSettings(std::string_view known) noexcept {
  for (char** e = environ; e && *e; ++e) {
    const char* entry = *e;
    if (!isDriveSetting(entry)) continue;
    // The entry against the next text of known, which ends in its own terminator.
    const std::size_t length = known.find('\0');
    if (length == std::string_view::npos || std::strncmp(entry, known.data(), length) != 0 ||
        entry[length] != 0) {
      return false;
    }
    known.remove_prefix(length + 1);
  }
  return known.empty();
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
