// The file functions as a user compares them: ovhost running a script that calls the
// function, a whole process, against the command a user would otherwise type, both timed
// by their wall time in turn, pair after pair, in one run:
//   - VEXT-FILE-DIR "*.txt" without a mask through a tree of 100 000 files in 5 000 folders
//     (75 000 of them .txt), and through 1 000 000 files in 50 000 folders, against
//     find DIR -name '*.txt';
//   - VEXT-FILE-DIR "*.txt" with the mask 128 (files with no other attribute: every bit is
//     read) through the 100 000 files, and with the mask 1 (read-only: the permissions alone
//     are read) through the same tree with its .txt files read-only, against
//     find DIR -name '*.txt' -printf '%m %p\n';
//   - the peak memory of ovhost while it lists the 750 000 names of the large tree;
//   - VEXT-FILE-REMOVE "*.tmp" of 10 000 files in a folder that also holds 1 000 others,
//     against sh -c 'rm DIR/*.tmp' (the shell expands the pattern, as at a prompt).
// The caches are warm (one run of each side first). Every ratio is ours / peer, lower is
// better, with min and max over the pairs.
//
//   bench_file_functions [rounds] [--no-large]     (default 9 rounds; 3 for the large tree)
// ovhost is looked for beside this program; build optimised (Release) for figures worth
// comparing. The trees are made in TMPDIR (or /tmp) and removed afterwards.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "paired.h"

namespace {

void touch(const std::string& path, mode_t mode = 0644) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  ::close(fd);
}

void makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

// groups folders of 99 folders each, 20 files in every folder, 15 of them .txt, made with
// the mode given.
void makeTree(const std::string& root, int groups, mode_t textMode = 0644) {
  makeFolder(root);
  char name[64];
  auto fill = [&](const std::string& folder) {
    for (int k = 0; k < 20; ++k) {
      std::snprintf(name, sizeof name, k < 15 ? "/item%02d.txt" : "/item%02d.dat", k);
      touch(folder + name, k < 15 ? textMode : 0644);
    }
  };
  for (int i = 0; i < groups; ++i) {
    std::snprintf(name, sizeof name, "/group%02d", i);
    const std::string top = root + name;
    makeFolder(top);
    fill(top);
    for (int j = 0; j < 99; ++j) {
      std::snprintf(name, sizeof name, "/part %02d", j);
      const std::string sub = top + name;
      makeFolder(sub);
      fill(sub);
    }
  }
}

std::string writeScript(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
  return path;
}

// The number the script printed last, to check that both sides did the whole work.
long lastNumber(const std::string& file) {
  std::ifstream in(file);
  std::string word;
  long n = -1;
  while (in >> word)
    n = std::atol(word.c_str());
  return n;
}

long lineCount(const std::string& file) {
  std::ifstream in(file);
  long n = 0;
  for (std::string line; std::getline(in, line);)
    ++n;
  return n;
}

class Bench {
 public:
  explicit Bench(std::string work)
      : work_(std::move(work)), ovhost_(bench::programFolder() + "/ovhost") {}

  // ovhost on a listing script against find with its arguments.
  void listing(const char* figure, const char* peer, const std::string& tree, int mask,
               std::vector<std::string> find, long expected, int rounds,
               std::vector<double>* peaks) {
    const std::string script = writeScript(
        work_ + "/dir.lsp", "(setq found (VEXT-FILE-DIR \"*.txt\" " + std::to_string(mask) +
                                " \"Z:" + tree + "\"))\n(princ (length found))\n");
    const std::string ours = work_ + "/ours.out";
    const std::string theirs = work_ + "/theirs.out";
    auto oursSample = [&] {
      const bench::CommandRun r = bench::runCommand({ovhost_, "-q", script}, ours);
      if (!r.ok || lastNumber(ours) != expected) fail("ovhost did not list every name");
      if (peaks) peaks->push_back(r.peakMiB);
      return r.seconds;
    };
    auto peerSample = [&] {
      const bench::CommandRun r = bench::runCommand(find, theirs);
      if (!r.ok || lineCount(theirs) != expected) fail("find did not list every name");
      return r.seconds;
    };
    bench::paired(figure, peer, rounds, oursSample, peerSample);
  }

  void removal(int rounds) {
    const std::string folder = work_ + "/removal";
    makeFolder(folder);
    auto fill = [&] {
      char name[64];
      for (int i = 0; i < 10000; ++i) {
        std::snprintf(name, sizeof name, "/file%05d.tmp", i);
        touch(folder + name);
      }
      for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, sizeof name, "/kept%04d.dat", i);
        touch(folder + name);
      }
    };
    const std::string script = writeScript(
        work_ + "/remove.lsp", "(princ (VEXT-FILE-REMOVE \"Z:" + folder + "/*.tmp\"))\n");
    const std::string ours = work_ + "/ours.out";
    auto oursSample = [&] {
      fill();
      const bench::CommandRun r = bench::runCommand({ovhost_, "-q", script}, ours);
      if (!r.ok || lastNumber(ours) != 10000) fail("ovhost did not remove every file");
      return r.seconds;
    };
    auto peerSample = [&] {
      fill();
      const bench::CommandRun r = bench::runCommand({"/bin/sh", "-c", "rm " + folder + "/*.tmp"});
      if (!r.ok) fail("rm failed");
      return r.seconds;
    };
    bench::paired("REMOVE *.tmp, 10 000 files", "sh -c 'rm DIR/*.tmp'", rounds, oursSample,
                  peerSample);
  }

 private:
  [[noreturn]] static void fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::exit(1);
  }
  std::string work_;
  std::string ovhost_;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 9;
  bool large = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-large") == 0) {
      large = false;
    } else {
      rounds = std::atoi(argv[i]);
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string work = std::string(tmp && *tmp ? tmp : "/tmp") + "/ovbench-files.XXXXXX";
  if (!::mkdtemp(work.data())) return 1;
  ::setenv("OVWIN_ROOT", (work + "/ovwin").c_str(), 1);
  ::setenv("OVWIN_DESKTOP", "scripted", 1);
  Bench bench(work);

  const std::string small = work + "/tree100k";
  makeTree(small, 50);
  bench.listing("DIR *.txt, no mask, 100 000 files", "find -name '*.txt'", small, 0,
                {"find", small, "-name", "*.txt"}, 75000, rounds, nullptr);
  bench.listing("DIR *.txt, mask 128, 100 000 files", "find -printf '%m %p'", small, 128,
                {"find", small, "-name", "*.txt", "-printf", "%m %p\n"}, 75000, rounds, nullptr);
  const std::string readOnly = work + "/tree100k-read-only";
  makeTree(readOnly, 50, 0444);
  bench.listing("DIR *.txt, mask 1, 100 000 files", "find -printf '%m %p'", readOnly, 1,
                {"find", readOnly, "-name", "*.txt", "-printf", "%m %p\n"}, 75000, rounds, nullptr);
  bench.removal(rounds);
  if (large) {
    const std::string big = work + "/tree1m";
    makeTree(big, 500);
    std::vector<double> peaks;
    const int bigRounds = rounds < 3 ? rounds : 3;
    bench.listing("DIR *.txt, no mask, 1 000 000 files", "find -name '*.txt'", big, 0,
                  {"find", big, "-name", "*.txt"}, 750000, bigRounds, &peaks);
    bench::reportValues("DIR peak memory, 750 000 names", "MiB", peaks, "at most 120 MiB");
  }
  const std::string cleanup = "rm -rf '" + work + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
