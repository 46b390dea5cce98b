// Scratch folders of the unit tests. Every test runs in a private configuration of its own
// (tests/run-isolated), whose work folder OVTEST_TMP goes when the test ends; a Scratch is a
// new folder below it for one fixture, removed with everything in it (read-only entries
// included) when the object goes. Also whole-file reads and writes, and a current folder that
// is put back at the end of a test.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "file/kept_folder.h"
#include "ovwin/path.h"
#include "ovwin/text.h"

namespace test {

// The test's work folder: OVTEST_TMP, else /tmp.
inline std::string scratchBase() {
  const char* base = std::getenv("OVTEST_TMP");
  return base && *base ? base : "/tmp";
}

// Writes a file with that content and mode.
inline void writeFile(const std::string& path, std::string_view content, mode_t mode = 0644) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return;
  // A short write shows up in the test that reads the file back.
  static_cast<void>(::write(fd, content.data(), content.size()));
  ::fchmod(fd, mode);
  ::close(fd);
}

// A whole file; "<missing>" when it cannot be opened.
inline std::string readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<missing>";
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0)
    out.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

class Scratch {
 public:
  explicit Scratch(std::string_view prefix = "scratch") {
    std::string pattern = scratchBase() + "/" + std::string(prefix) + ".XXXXXX";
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
    writeFile(p, content, mode);
    return p;
  }
  // Writes a small file at an absolute POSIX path.
  static void writeAt(const std::string& path) { writeFile(path, ""); }
  void link(std::string_view target, std::string_view relative) const {
    static_cast<void>(::symlink(std::string(target).c_str(), path(relative).c_str()));
  }
  bool exists(std::string_view relative) const {
    struct stat st {};
    return ::lstat(path(relative).c_str(), &st) == 0;
  }
  std::string read(std::string_view relative) const { return readFile(path(relative)); }
  mode_t mode(std::string_view relative) const {
    struct stat st {};
    ::lstat(path(relative).c_str(), &st);
    return st.st_mode & 07777;
  }

 private:
  std::string root_;
};

// The current folder moved for a scope, the way the layer's own callers move it.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) {
    previous_ = ovwin::detail::currentPosixFolder();
    if (ovwin::detail::changeCurrentFolder(folder) != 0) previous_.clear();
  }
  ~CurrentFolder() {
    if (!previous_.empty()) static_cast<void>(ovwin::detail::changeCurrentFolder(previous_));
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::string previous_;
};

}  // namespace test
