// Drive letters and the current drive. Windows resolves "." and ".." by the text of a path
// before the file system sees it, so this does the same: "Z:\a\link\..\b" is "/a/b" whatever
// "link" points to, and "C:\.." stays at C:'s root instead of reaching the folder above it.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/config.h"
#include "file/kept_folder.h"
#include "ovwin/path.h"
#include "ovwin/text.h"
#include "path_resolve.h"

namespace ovwin {

namespace {

constexpr bool isSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

constexpr bool isLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Components of a path, "." dropped and ".." taking the previous one away; never above the
// start, which is a drive's root.
void addComponents(std::vector<std::string>& parts, std::string_view text, bool& wildcard) {
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('/', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(pos, end - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      if (part.find_first_of("*?") != std::string_view::npos) wildcard = true;
      parts.emplace_back(part);
    }
    pos = end + 1;
  }
}

// A configured drive folder as an absolute path without a trailing slash ("" for "/");
// false when the setting is not an absolute path.
bool cleanRoot(std::string root, std::string& out) {
  if (root.empty() || root[0] != '/') return false;
  std::vector<std::string> parts;
  bool ignored = false;
  addComponents(parts, root, ignored);
  out.clear();
  for (const std::string& p : parts)
    out += "/" + p;
  return true;
}

struct DrivePlace {
  char16_t letter = 0;         // 0: the path lies on no drive
  std::size_t rootLength = 0;  // characters of the POSIX path that the drive's folder covers
};

bool coversPath(const std::string& root, const std::string& path) {
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// A drive folder with every link on its way resolved, or empty when it does not exist.
// Resolving takes a system call per component, so the answer for a folder is kept while that
// folder is the same file (device and inode): one status a call instead.
std::string realFolder(const std::string& root) {
  struct stat st {};
  if (::stat(root.c_str(), &st) != 0) return {};
  struct Known {
    dev_t device;
    ino_t inode;
    std::string real;
  };
  static std::mutex lock;
  static auto* known = new std::unordered_map<std::string, Known>;
  {
    std::lock_guard guard(lock);
    if (const auto it = known->find(root);
        it != known->end() && it->second.device == st.st_dev && it->second.inode == st.st_ino) {
      return it->second.real;
    }
  }
  char real[PATH_MAX];
  if (!::realpath(root.c_str(), real)) return {};
  std::lock_guard guard(lock);
  if (known->size() > 64) known->clear();  // settings that came and went
  (*known)[root] = Known{st.st_dev, st.st_ino, real};
  return real;
}

// The drive an absolute, clean POSIX path lies on: the mapped folder that holds it with the
// longest name; Z: when it is the POSIX root and nothing longer holds the path; else none.
DrivePlace driveOf(const std::string& path, const std::array<std::string, 26>& roots) {
  DrivePlace best;
  for (int i = 0; i < 26; ++i) {
    std::string root;
    if (roots[i].empty() || !cleanRoot(roots[i], root)) continue;
    const auto letter = static_cast<char16_t>(u'A' + i);
    if (root.empty()) {
      // The POSIX root covers everything, by the shortest of names.
      if (!best.letter) best = {letter, 0};
      continue;
    }
    std::string candidates[2] = {root, realFolder(root)};
    if (candidates[1] == root) candidates[1].clear();
    for (const std::string& c : candidates) {
      if (c.empty() || c == "/" || (best.letter && c.size() <= best.rootLength)) continue;
      if (coversPath(c, path)) best = {letter, c.size()};
    }
  }
  return best;
}

std::string cleanAbsolute(std::string_view posix) {
  std::vector<std::string> parts;
  bool ignored = false;
  addComponents(parts, posix, ignored);
  std::string out;
  for (const std::string& p : parts)
    out += "/" + p;
  return out.empty() ? "/" : out;
}

DrivePlace driveOf(const std::string& path) {
  return driveOf(path, config::driveRoots());
}

// driveOf of the current folder. The folder and the drive settings are read at every call;
// the answer for them is kept, so that the links on the way to the drives' folders are
// resolved again only when the current folder or a setting changes.
DrivePlace driveOfCurrent(const std::string& cwd) {
  struct Last {
    std::mutex lock;
    bool known = false;
    std::string folder;
    std::string settings;
    DrivePlace place;
  };
  static auto* last = new Last;
  std::string settings = config::driveSettings();
  {
    std::lock_guard guard(last->lock);
    if (last->known && last->folder == cwd && last->settings == settings) return last->place;
  }
  const DrivePlace place = driveOf(cleanAbsolute(cwd));
  std::lock_guard guard(last->lock);
  last->known = true;
  last->folder = cwd;
  last->settings = std::move(settings);
  last->place = place;
  return place;
}

// The current folder as a drive letter and, when parts is given, its components below the
// drive's root; false when it cannot be read or lies on no drive.
bool currentDrivePlace(char16_t& letter, std::vector<std::string>* parts) {
  const std::string cwd = detail::currentPosixFolder();
  if (cwd.empty()) return false;
  const DrivePlace place = driveOfCurrent(cwd);
  if (!place.letter) return false;
  letter = place.letter;
  if (parts) {
    const std::string clean = cleanAbsolute(cwd);
    parts->clear();
    bool ignored = false;
    addComponents(*parts, std::string_view(clean).substr(place.rootLength), ignored);
  }
  return true;
}

}  // namespace

namespace detail {

void splitSearchText(std::u16string_view text, std::u16string& folder,
                     std::u16string_view& pattern) {
  std::size_t split = std::u16string_view::npos;
  for (std::size_t i = text.size(); i-- > 0;) {
    if (isSeparator(text[i])) {
      split = i;
      break;
    }
  }
  if (split != std::u16string_view::npos) {
    folder = text.substr(0, split + 1);
    pattern = text.substr(split + 1);
  } else if (text.size() >= 2 && text[1] == u':') {
    folder = text.substr(0, 2);
    pattern = text.substr(2);
  } else {
    folder = u".";
    pattern = text;
  }
}

std::string parentOf(const std::string& posix) {
  const std::size_t slash = posix.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return posix.substr(0, slash);
}

std::string_view lastComponent(const std::string& posix) {
  const std::size_t slash = posix.rfind('/');
  return slash == std::string::npos ? std::string_view(posix)
                                    : std::string_view(posix).substr(slash + 1);
}

bool resolvePath(std::u16string_view path, ResolvedPath& out) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return false;
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // "\\?\Z:\x" is only a long-path spelling of "Z:\x"; any other "\\" path is on a network.
    if (path.size() >= 4 && path[2] == u'?' && isSeparator(path[3])) {
      const std::u16string_view rest = path.substr(4);
      if (rest.size() >= 2 && isLetter(rest[0]) && rest[1] == u':') return resolvePath(rest, out);
    }
    return false;
  }

  char16_t letter = 0;
  std::vector<std::string> parts;
  std::u16string_view rest = path;
  if (path.size() >= 2 && isLetter(path[0]) && path[1] == u':') {
    letter = static_cast<char16_t>(asciiUpper(path[0]));
    rest = path.substr(2);
    if (rest.empty() || !isSeparator(rest[0])) {
      // "C:name" is in the current folder of that drive, which is the process's current
      // folder when that lies on C:, else C:'s root.
      char16_t currentLetter = 0;
      std::vector<std::string> currentParts;
      if (currentDrivePlace(currentLetter, &currentParts) && currentLetter == letter) {
        parts = std::move(currentParts);
      }
    }
  } else if (isSeparator(path[0])) {
    if (!currentDrivePlace(letter, nullptr)) return false;
  } else {
    if (!currentDrivePlace(letter, &parts)) return false;
  }

  const std::string configured = config::driveRoot(letter);
  std::string root;
  if (configured.empty() || !cleanRoot(configured, root)) return false;

  std::string text = toUtf8(rest);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  bool wildcard = false;
  addComponents(parts, text, wildcard);

  std::string posix = root;
  for (const std::string& p : parts)
    posix += "/" + p;
  if (posix.empty()) posix = "/";
  if (!parts.empty() && !rest.empty() && isSeparator(rest.back())) posix += '/';
  out.posix = std::move(posix);
  out.driveRoot = parts.empty();
  out.wildcard = wildcard;
  return true;
}

}  // namespace detail

std::string toPosixPath(std::u16string_view windowsPath) {
  detail::ResolvedPath resolved;
  if (!detail::resolvePath(windowsPath, resolved)) return {};
  return resolved.posix;
}

std::u16string toWindowsPath(std::string_view posixPath) {
  std::string absolute;
  if (!posixPath.empty() && posixPath[0] == '/') {
    absolute = cleanAbsolute(posixPath);
  } else {
    const std::string cwd = detail::currentPosixFolder();
    absolute = cleanAbsolute(cwd + "/" + std::string(posixPath));
  }
  const DrivePlace place = driveOf(absolute);
  if (!place.letter) return {};
  std::u16string out;
  out.push_back(place.letter);
  out.push_back(u':');
  const std::string_view below = std::string_view(absolute).substr(place.rootLength);
  if (below.empty() || below == "/") {
    out.push_back(u'\\');
    return out;
  }
  std::u16string wide = fromUtf8(below);
  for (char16_t& c : wide) {
    if (c == u'/') c = u'\\';
  }
  return out + wide;
}

}  // namespace ovwin
