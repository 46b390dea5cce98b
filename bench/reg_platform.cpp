// Figures of the platform calls alone, without LISP or the host: distinct registry values
// created and written, then read back; and INI keys read from a 5000-line file (the first
// read parses it, later reads use the parsed form). Runs in a temporary configuration.
//
//   bench_reg_platform [COUNT]
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "ovwin/profile.h"
#include "ovwin/registry.h"
#include "ovwin/text.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  // mkdtemp writes the chosen name over the six X's, so the template has to be a writable array
  // and not a pointer to a literal.
  char folder[] = "/tmp/bench_reg.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  // This comes before the first registry call, so that the values are stored under the new
  // temporary folder.
  setenv("OVWIN_REGISTRY_DIR", (std::string(folder) + "/registry").c_str(), 1);

  auto start = std::chrono::steady_clock::now();
  // The key is opened and closed again for each value, so the figure covers all three calls; the
  // first pass creates the key and later ones open it.
  for (int i = 0; i < count; ++i) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Bench", 0, nullptr, 0, KEY_WRITE, nullptr,
                        &key, nullptr) != 0) {
      return 1;
    }
    const std::u16string name = u"v" + ovwin::fromUtf8(std::to_string(i));
    const DWORD value = static_cast<DWORD>(i);
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    RegCloseKey(key);
  }
  const double writes = secondsSince(start);
  start = std::chrono::steady_clock::now();
  long sum = 0;
  for (int i = 0; i < count; ++i) {
    const std::u16string name = u"v" + ovwin::fromUtf8(std::to_string(i));
    DWORD value = 0;
    // RegGetValueW takes the buffer's size here and overwrites it with the size of the data, so it
    // is set anew on each pass.
    DWORD size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, u"Software\\Bench", name.c_str(), RRF_RT_ANY, nullptr, &value,
                 &size);
    sum += value;
  }
  const double reads = secondsSince(start);
  std::printf("registry: %d create+set+close %.3f s (%.1f us each), %d get %.3f s (%.1f us each)\n",
              count, writes, writes * 1e6 / count, count, reads, reads * 1e6 / count);

  const std::string ini = std::string(folder) + "/big.ini";
  {
    std::ofstream out(ini);
    for (int s = 0; s < 50; ++s) {
      out << "[Section" << s << "]\n";
      // With its header line each section takes 100 lines.
      for (int k = 0; k < 99; ++k)
        out << "key" << k << " = value " << s << "." << k << "\n";
    }
  }
  const std::u16string file = ovwin::fromUtf8(ini);
  WCHAR buffer[256];
  start = std::chrono::steady_clock::now();
  GetPrivateProfileStringW(u"Section0", u"key0", u"", buffer, 256, file.c_str());
  const double first = secondsSince(start);
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) {
    const std::u16string section = u"Section" + ovwin::fromUtf8(std::to_string(i % 50));
    // Stepping by 7 scatters the keys: i = 15 reads key6 of Section15, as 105 % 99 is 6. Since 50
    // and 99 share no factor, a pair comes back only after 4950 reads, so these 1000 are all
    // different.
    const std::u16string key = u"key" + ovwin::fromUtf8(std::to_string((i * 7) % 99));
    GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer, 256, file.c_str());
  }
  const double cachedReads = secondsSince(start);
  // Over 1000 reads, the total in milliseconds equals the microseconds for each, so one product
  // serves both: 0.002 s prints as 2.00 ms and 2.0 us.
  std::printf(
      "ini: first read (parse of 5050 lines) %.2f ms; 1000 reads %.2f ms (%.1f us each); "
      "files parsed %llu\n",
      first * 1e3, cachedReads * 1e3, cachedReads * 1e3,
      static_cast<unsigned long long>(ovwin::profileFilesParsed()));
  // When every value reads back, this is 0 + 1 + ... + (count - 1), which is 49995000 for 10000
  // values.
  std::printf("(checksum %ld)\n", sum);
  const std::string cleanup = std::string("rm -rf ") + folder;
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
