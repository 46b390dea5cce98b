// The rules of the file dialog that both drivers apply to a name the user gives: where a
// relative name lives, when the extension is added, and which names are refused.
#include <sys/stat.h>

#include <filesystem>

#include "driver.h"
#include "ovwin/path.h"
#include "ovwin/text.h"

namespace ovwin::desktop {

namespace {

bool isAbsolute(std::u16string_view name) {
  if (!name.empty() && (name[0] == u'\\' || name[0] == u'/')) return true;
  return name.size() >= 2 && name[1] == u':';
}

std::string folderOf(const std::string& posix) {
  const std::string parent = std::filesystem::path(posix).parent_path().string();
  return parent.empty() ? std::string("/") : parent;
}

}  // namespace

std::optional<std::u16string> acceptFileName(const FileDialogRequest& request,
                                             std::u16string_view name, std::u16string& why) {
  if (name.empty()) {
    why = u"no file name was given";
    return std::nullopt;
  }
  std::string posix;
  if (isAbsolute(name)) {
    posix = ovwin::toPosixPath(name);
  } else {
    // A relative name is in the folder the dialog shows: the default's, else the current.
    std::string folder;
    if (!request.defaultName.empty()) {
      const std::string base = ovwin::toPosixPath(request.defaultName);
      if (!base.empty()) folder = request.startInFolder ? base : folderOf(base);
    }
    if (folder.empty()) folder = ovwin::toPosixPath(u".");
    posix = ovwin::toPosixPath(ovwin::toWindowsPath(folder) + u"\\" + std::u16string(name));
  }
  if (posix.empty()) {
    why = u"the name cannot be a file";
    return std::nullopt;
  }
  if (!request.anyExtension && !request.extension.empty()) {
    const std::string leaf = std::filesystem::path(posix).filename().string();
    if (leaf.find('.') == std::string::npos) {
      const std::u16string first = request.extension.substr(0, request.extension.find(u';'));
      if (!first.empty()) posix += "." + ovwin::toUtf8(first);
    }
  }
  struct stat st {};
  const bool exists = ::stat(posix.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    why = u"the name is a folder";
    return std::nullopt;
  }
  if (!exists && !request.forWriting) {
    why = u"the file does not exist";
    return std::nullopt;
  }
  struct stat folder {};
  if (!exists && (::stat(folderOf(posix).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))) {
    why = u"the folder does not exist";
    return std::nullopt;
  }
  return ovwin::toWindowsPath(posix);
}

}  // namespace ovwin::desktop
