// A small program that the process tests start in place of the machine's programs, so that
// what it receives and how it ends are known exactly:
//   ovtestprog echo FILE [ARG...]   writes its argv[0] and then each ARG, one per line, to FILE
//   ovtestprog exit CODE            exits with CODE
//   ovtestprog sleep MS [CODE]      sleeps MS milliseconds, then exits with CODE (default 0)
//   ovtestprog env FILE NAME        writes the value of the environment variable NAME to FILE
//   ovtestprog cwd FILE             writes its current folder to FILE
//   ovtestprog fds FILE             writes the numbers of its open descriptors to FILE
// It answers 100 when it is called wrongly.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int kUsage = 100;

bool writeFile(const char* path, const std::string& text) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

int run(int argc, char** argv) {
  if (argc < 3) return kUsage;
  const std::string command = argv[1];
  if (command == "exit") return std::atoi(argv[2]);
  if (command == "sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
    return argc > 3 ? std::atoi(argv[3]) : 0;
  }
  const char* file = argv[2];
  std::string text;
  if (command == "echo") {
    text = std::string(argv[0]) + "\n";
    for (int i = 3; i < argc; ++i)
      text += std::string(argv[i]) + "\n";
  } else if (command == "env" && argc > 3) {
    const char* value = std::getenv(argv[3]);
    text = value ? value : "(unset)";
  } else if (command == "cwd") {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return kUsage;
    text = buf;
  } else if (command == "fds") {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return kUsage;
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
      if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
      text += std::string(entry->d_name) + "\n";
    }
    ::closedir(dir);
  } else {
    return kUsage;
  }
  return writeFile(file, text) ? 0 : kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  return run(argc, argv);
}
