// The INI functions as a script uses them, on a file of 50 sections of 99 keys (5 050 lines),
// each figure timed in turn with its peer, sample after sample, in one run:
//   - 1 000 VEXT-INI-GET of keys spread over the file, from a file changed just before (so
//     the first call reads and parses it), against libinih's INIReader parsing the file once
//     and getting the same keys, in this program, and against Python's configparser (Debian's
//     /usr/bin/python3) reading the file and getting them; and, against INIReader again, the
//     file named with its drive (Z:/...), whose reads need no current folder. The reads are
//     timed twice: in a host just started, whose reads look at the file's status, and in a
//     host that has run for a second, as a session does, which watches a file read again and
//     again instead;
//   - 1 000 VEXT-INI-SET of those keys to new values, each answered only once the file is
//     safely replaced, against Python writing the same keys durably: the whole file to a
//     temporary file, fsync, rename over the file, fsync of the folder.
// Our side is a LISP loop evaluated in a host with the module loaded; Python times its own
// work inside a long-lived helper (bench/peers/ini.py). Nothing is taken off either side.
// Ratios are ours / peer, lower is better, with min and max over the samples.
//
//   bench_ini_functions [rounds]     (default 15 for the reads, a third of that for the writes)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <INIReader.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "module_host.h"
#include "paired.h"

namespace {

constexpr int kCalls = 1000;

std::string bigIni() {
  std::ostringstream out;
  for (int s = 0; s < 50; ++s) {
    out << "[Section" << s << "]\n";
    for (int k = 0; k < 99; ++k)
      out << "key" << k << " = value " << s << "." << k << "\n";
  }
  return out.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A new modification time, so that a reader that keeps parsed files must read it again.
void touch(const std::string& path) {
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  const char* tmp = std::getenv("TMPDIR");
  std::string work = std::string(tmp && *tmp ? tmp : "/tmp") + "/ovbench-ini.XXXXXX";
  if (!::mkdtemp(work.data())) return 1;
  ::setenv("OVWIN_ROOT", (work + "/ovwin").c_str(), 1);
  ::setenv("OVWIN_DESKTOP", "scripted", 1);
  const std::string file = work + "/big.ini";
  const std::string original = bigIni();
  writeFile(file, original);

  bench::ModuleHost host;
  bench::PeerProcess python({"/usr/bin/python3", OV_BENCH_DIR "/peers/ini.py", file});
  const std::u16string path = ovwin::fromUtf8(file);
  const std::u16string calls = ovwin::fromUtf8(std::to_string(kCalls));
  const std::u16string keys =
      u" (strcat \"Section\" (itoa (rem i 50))) (strcat \"key\" (itoa (rem (* i 7) 99)))";
  const std::u16string get = u"(setq i 0 n 0) (repeat " + calls + u" (if (VEXT-INI-GET \"" + path +
                             u"\"" + keys + u") (setq n (1+ n))) (setq i (1+ i))) n";
  const std::u16string set = u"(setq i 0 n 0) (repeat " + calls + u" (if (VEXT-INI-SET \"" + path +
                             u"\"" + keys +
                             u" (strcat \"new value \" (itoa i))) (setq n (1+ n))) (setq i (1+ "
                             u"i))) n";

  const auto ourGet = [&] {
    touch(file);
    return host.seconds(get, calls);
  };
  const auto inireader = [&] {
    const auto begin = bench::Clock::now();
    INIReader reader(file);
    int found = 0;
    for (int i = 0; i < kCalls; ++i) {
      const std::string value =
          reader.Get("Section" + std::to_string(i % 50), "key" + std::to_string((i * 7) % 99), "");
      if (!value.empty()) ++found;
    }
    const double seconds = bench::secondsSince(begin);
    if (reader.ParseError() != 0 || found != kCalls) std::exit(1);
    return seconds;
  };
  // The same file named with its drive: no current folder is needed to know what it is.
  const std::u16string driveGet = u"(setq i 0 n 0) (repeat " + calls + u" (if (VEXT-INI-GET \"Z:" +
                                  path + u"\"" + keys + u") (setq n (1+ n))) (setq i (1+ i))) n";
  const auto ourDriveGet = [&] {
    touch(file);
    return host.seconds(driveGet, calls);
  };
  // The reads of a host just started, then of one that has run as a session runs.
  bench::paired("1 000 VEXT-INI-GET, host just started", "INIReader parse + gets", rounds, ourGet,
                inireader);
  bench::paired("1 000 VEXT-INI-GET, named Z:/..., just started", "INIReader parse + gets", rounds,
                ourDriveGet, inireader);
  if (bench::secondsRun() >= 1.0) {
    std::printf("  (the rows above ran past the host's first second: run on a quieter machine)\n");
  }
  bench::runAsALongSession();
  bench::paired("1 000 VEXT-INI-GET", "INIReader parse + gets", rounds, ourGet, inireader);
  bench::paired("1 000 VEXT-INI-GET", "configparser read + gets", rounds, ourGet,
                [&] { return python.ask("get " + std::to_string(kCalls)); });
  bench::paired("1 000 VEXT-INI-GET, named Z:/...", "INIReader parse + gets", rounds, ourDriveGet,
                inireader);

  const int writeRounds = rounds / 3 > 0 ? rounds / 3 : 1;
  bench::paired(
      "1 000 VEXT-INI-SET", "configparser durable writes", writeRounds,
      [&] {
        writeFile(file, original);
        return host.seconds(set, calls);
      },
      [&] {
        writeFile(file, original);
        return python.ask("set " + std::to_string(kCalls));
      });
  const std::string cleanup = "rm -rf '" + work + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
