// Fixtures of the file tests: a scratch folder of the test's own under OVTEST_TMP (removed
// afterwards, read-only entries included), files and links made in it, and a current
// folder that is put back at the end of a test.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "ovwin/path.h"
#include "ovwin/text.h"

namespace test {

class Scratch {
 public:
  Scratch() {
    const char* base = std::getenv("OVTEST_TMP");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/files.XXXXXX";
    if (::mkdtemp(pattern.data())) root_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (root_.empty()) return;
    // Read-only folders would keep their entries when not run as root.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::none, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(root_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& root() const { return root_; }
  std::string path(std::string_view relative) const { return root_ + "/" + std::string(relative); }
  // The Windows form of a path in the scratch folder.
  std::u16string win(std::string_view relative = {}) const {
    return ovwin::toWindowsPath(relative.empty() ? root_ : path(relative));
  }

  // Makes a folder (and its parents); answers its POSIX path.
  std::string make(std::string_view relative) const {
    std::filesystem::create_directories(path(relative));
    return path(relative);
  }
  // Writes a file with that content; answers its POSIX path.
  std::string write(std::string_view relative, std::string_view content = "x",
                    mode_t mode = 0644) const {
    const std::string p = path(relative);
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd >= 0) {
      // A short write shows up in the test that reads the file back.
      static_cast<void>(::write(fd, content.data(), content.size()));
      ::fchmod(fd, mode);
      ::close(fd);
    }
    return p;
  }
  void link(std::string_view target, std::string_view relative) const {
    static_cast<void>(::symlink(std::string(target).c_str(), path(relative).c_str()));
  }
  bool exists(std::string_view relative) const {
    struct stat st {};
    return ::lstat(path(relative).c_str(), &st) == 0;
  }
  std::string read(std::string_view relative) const {
    std::string out;
    const int fd = ::open(path(relative).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<missing>";
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
      out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return out;
  }
  mode_t mode(std::string_view relative) const {
    struct stat st {};
    ::lstat(path(relative).c_str(), &st);
    return st.st_mode & 07777;
  }

 private:
  std::string root_;
};

class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) {
    char* old = ::getcwd(nullptr, 0);
    if (old) previous_ = old;
    ::free(old);
    if (::chdir(folder.c_str()) != 0) previous_.clear();
  }
  ~CurrentFolder() {
    if (!previous_.empty()) static_cast<void>(::chdir(previous_.c_str()));
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::string previous_;
};

}  // namespace test
