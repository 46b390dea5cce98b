// Writes registry values and INI keys for the tests that run several writers at once or
// kill a writer at random moments. Each acknowledged write can be logged to a journal that
// is flushed to disk before the next write starts, so a checker knows what must be there.
//
//   reg_writer registry PREFIX COUNT        values HKCU\Software\Load\PREFIX<i> = i
//   reg_writer ini FILE PREFIX COUNT        keys [Load] PREFIX<i>=v<i> of FILE
//   reg_writer crash FILE JOURNAL FIRST [COUNT]
//       from i = FIRST on (COUNT times, or until killed): the value
//       HKCU\Software\Crash\K<i % 50>, v<i> = i, then the key [S<i % 7>] k<i>=v<i> of FILE;
//       after each success a line "R i" or "I i" in JOURNAL.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ovwin/error.h"
#include "ovwin/profile.h"
#include "ovwin/registry.h"
#include "ovwin/text.h"

namespace {

std::u16string wide(const std::string& s) {
  return ovwin::fromUtf8(s);
}

bool putNumber(const std::u16string& keyPath, const std::u16string& name, DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != 0) {
    return false;
  }
  const LSTATUS st = RegSetValueExW(key, name.c_str(), 0, REG_DWORD,
                                    reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return st == 0;
}

bool putIni(const std::u16string& file, const std::u16string& section, const std::u16string& key,
            const std::u16string& value) {
  return WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

bool journal(int fd, char kind, long i) {
  const std::string line = std::string(1, kind) + " " + std::to_string(i) + "\n";
  return ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
         ::fdatasync(fd) == 0;
}

int usage() {
  std::fputs("usage: reg_writer registry|ini|crash ...\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  if (mode == "registry" && argc == 4) {
    const long count = std::atol(argv[3]);
    for (long i = 0; i < count; ++i) {
      if (!putNumber(u"Software\\Load", wide(argv[2] + std::to_string(i)), static_cast<DWORD>(i))) {
        std::fprintf(stderr, "registry write %ld failed (error %u)\n", i, GetLastError());
        return 1;
      }
    }
    return 0;
  }
  if (mode == "ini" && argc == 5) {
    const long count = std::atol(argv[4]);
    for (long i = 0; i < count; ++i) {
      if (!putIni(wide(argv[2]), u"Load", wide(argv[3] + std::to_string(i)),
                  wide("v" + std::to_string(i)))) {
        std::fprintf(stderr, "ini write %ld failed\n", i);
        return 1;
      }
    }
    return 0;
  }
  if (mode == "crash" && (argc == 5 || argc == 6)) {
    const int fd = ::open(argv[3], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    const std::u16string file = wide(argv[2]);
    const long first = std::atol(argv[4]);
    const long count = argc == 6 ? std::atol(argv[5]) : -1;
    for (long i = first; count < 0 || i < first + count; ++i) {
      const std::string n = std::to_string(i);
      if (!putNumber(wide("Software\\Crash\\K" + std::to_string(i % 50)), wide("v" + n),
                     static_cast<DWORD>(i)) ||
          !journal(fd, 'R', i)) {
        return 1;
      }
      if (!putIni(file, wide("S" + std::to_string(i % 7)), wide("k" + n), wide("v" + n)) ||
          !journal(fd, 'I', i)) {
        return 1;
      }
    }
    ::close(fd);
    return 0;
  }
  return usage();
}
