// Checks what a killed writer (reg_writer crash) left: every hive passes SQLite's integrity
// check, the INI file parses line by line, no temporary file of it is left, and every write
// that the journal says was acknowledged is there with its value.
//
//   reg_crash_check INI_FILE JOURNAL
#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ovwin/profile.h"
#include "ovwin/registry.h"
#include "ovwin/text.h"

namespace {

// Judges the state after a writer was killed by comparing it with the writer's journal. The
// structural checks of hives, INI lines and leftovers run first, then each complete journal line
// is looked up in the registry or the INI file. Problems go through fail, which counts them and
// lets the run continue, so one run reports them all. The exit code is 0 without failures, 1 with
// some and 2 for a wrong call.
int failures = 0;

void fail(const std::string& what) {
  std::fprintf(stderr, "reg_crash_check: %s\n", what.c_str());
  ++failures;
}

std::string trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  // Both positions are inclusive, hence the + 1: in " ab\r" they are 1 and 2, which gives length
  // 2. Trimming \r lets lines with CRLF ends pass.
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

void checkIniLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read " + path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string t = trimmed(line);
    const bool header = t.size() >= 2 && t.front() == '[' && t.back() == ']';
    // A line starting with '[' is never taken for an entry, so a header torn before its ']' is
    // reported even if an '=' follows.
    const bool entry = !t.empty() && t.front() != '[' && t.find('=') != std::string::npos;
    if (!t.empty() && !header && !entry) fail("line " + std::to_string(number) + ": " + line);
  }
}

void checkNoLeftovers(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = opendir(dir.c_str());
  if (!d) return fail("cannot list " + dir);
  while (const dirent* e = readdir(d)) {
    // rfind with position 0 tests for a prefix. For /tmp/a.ini the names sought in /tmp start with
    // ".a.ini.ovtmp-".
    if (std::string(e->d_name).rfind("." + base + ".ovtmp-", 0) == 0) {
      fail(std::string("left over: ") + e->d_name);
    }
  }
  closedir(d);
}

// The key and name must follow the writer's scheme: write 123 is value v123 below K23, as 123 % 50
// is 23. A value of another type or with another number counts as missing.
bool registryHas(long i) {
  const std::u16string key = ovwin::fromUtf8("Software\\Crash\\K" + std::to_string(i % 50));
  const std::u16string name = ovwin::fromUtf8("v" + std::to_string(i));
  DWORD value = 0;
  DWORD size = sizeof value;
  return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr,
                      &value, &size) == 0 &&
         value == static_cast<DWORD>(i);
}

bool iniHas(const std::u16string& file, long i) {
  const std::u16string section = ovwin::fromUtf8("S" + std::to_string(i % 7));
  const std::u16string key = ovwin::fromUtf8("k" + std::to_string(i));
  WCHAR buffer[64];
  // The default is empty, so a missing key can never equal the expected text. Write 123 is looked
  // up as k123 in section S4, as 123 % 7 is 4.
  GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer, 64, file.c_str());
  return ovwin::toUtf8(buffer) == "v" + std::to_string(i);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: reg_crash_check INI_FILE JOURNAL\n", stderr);
    return 2;
  }
  const std::string ini = argv[1];
  std::string report;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS}) {
    if (!ovwin::checkRegistryHive(root, report)) fail("hive integrity: " + report);
  }
  checkIniLines(ini);
  checkNoLeftovers(ini);

  std::ifstream journal(argv[2], std::ios::binary);
  std::string line;
  long registryWrites = 0;
  long iniWrites = 0;
  const std::u16string file = ovwin::fromUtf8(ini);
  while (std::getline(journal, line)) {
    // getline meets the end of the file only when the line had no newline, which is how a write
    // cut off by the kill shows.
    if (journal.eof()) break;  // a last line without its end was never acknowledged
    // The shortest valid line is a letter, a blank and one digit.
    if (line.size() < 3) continue;
    const long i = std::stol(line.substr(2));
    if (line[0] == 'R') {
      ++registryWrites;
      if (!registryHas(i)) fail("registry value " + std::to_string(i) + " is missing");
    } else if (line[0] == 'I') {
      ++iniWrites;
      if (!iniHas(file, i)) fail("INI key " + std::to_string(i) + " is missing");
    }
  }
  std::printf("acknowledged writes checked: %ld registry, %ld INI; failures: %d\n", registryWrites,
              iniWrites, failures);
  // Without this floor an empty or unreadable journal would pass, as nothing would be looked up.
  // It comes after the summary, so its failure is not in the printed count.
  if (registryWrites < 10 || iniWrites < 10) fail("too few acknowledged writes to judge");
  return failures == 0 ? 0 : 1;
}
