// Name parts and the ".exe" rule for the process calls.
#include "program_path.h"

#include <sys/stat.h>

#include <algorithm>

#include "ovwin/text.h"

namespace ovwin::detail {

namespace {

bool isSeparator(char16_t c) noexcept {
  return c == u'\\' || c == u'/';
}

// A letter and a colon are enough, so "c:tool" counts as having a drive although it holds no
// separator.
bool hasDrive(std::u16string_view name) noexcept {
  return name.size() >= 2 && name[1] == u':' &&
         ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
}

// stat follows links, so a link to a folder is refused and a dangling one counts as absent, as
// does any path stat fails on.
bool isNonFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

bool hasFolderPart(std::u16string_view name) noexcept {
  return hasDrive(name) || std::any_of(name.begin(), name.end(), isSeparator);
}

bool hasExtension(std::u16string_view name) noexcept {
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // In "C:\a.b\tool" start ends at 7, so the folder's dot is not seen; "tool." does count as
    // having an extension.
    if (isSeparator(name[i]) || (i == 1 && hasDrive(name))) start = i + 1;
  }
  return name.substr(start).find(u'.') != std::u16string_view::npos;
}

constexpr std::string_view kExe = ".exe";

bool endsWithExe(std::string_view posix) noexcept {
  if (posix.size() <= kExe.size()) return false;
  const std::string_view tail = posix.substr(posix.size() - kExe.size());
  return std::equal(tail.begin(), tail.end(), kExe.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

std::string existingFile(const std::string& posix, const std::unordered_set<std::string>* listed) {
  const auto there = [listed](const std::string& path) {
    // Without a '/' rfind gives npos, and adding 1 wraps to 0, so the whole path is the name
    // looked up.
    if (listed && !listed->count(path.substr(path.rfind('/') + 1))) return false;
    return isNonFolder(path);
  };
  if (there(posix)) return posix;
  if (endsWithExe(posix)) {
    const std::string bare = posix.substr(0, posix.size() - kExe.size());
    // endsWithExe guarantees bare is not empty, so back() is valid; "dir/.exe" would leave just
    // the folder "dir/".
    if (bare.back() != '/' && there(bare)) return bare;
  }
  return {};
}

}  // namespace ovwin::detail
