// Name mapping for the process calls.
#include "program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "ovwin/config.h"
#include "ovwin/text.h"

namespace ovwin::detail {

namespace {

bool isSeparator(char16_t c) noexcept {
  return c == u'\\' || c == u'/';
}

bool hasDrive(std::u16string_view name) noexcept {
  return name.size() >= 2 && name[1] == u':' &&
         ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
}

std::string currentFolder() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string("/") : cwd.string();
}

bool isNonFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

std::string posixPath(std::u16string_view name) {
  std::string base;
  if (hasDrive(name)) {
    base = config::driveRoot(asciiUpper(name[0]));
    if (base.empty()) return {};
    name.remove_prefix(2);
  } else if (name.empty() || !isSeparator(name[0])) {
    base = currentFolder();
  } else {
    base = "/";
  }
  std::string rest = toUtf8(name);
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::filesystem::path full =
      std::filesystem::path(base) / std::filesystem::path(rest).relative_path();
  std::string normal = full.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/')
    normal.pop_back();
  return normal;
}

std::u16string driveForm(const std::string& posix) {
  std::u16string out = u"Z:";
  out += fromUtf8(posix);
  std::replace(out.begin(), out.end(), u'/', u'\\');
  if (out.size() == 2) out += u'\\';
  return out;
}

bool hasFolderPart(std::u16string_view name) noexcept {
  return hasDrive(name) || std::any_of(name.begin(), name.end(), isSeparator);
}

bool hasExtension(std::u16string_view name) noexcept {
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (isSeparator(name[i]) || (i == 1 && hasDrive(name))) start = i + 1;
  }
  return name.substr(start).find(u'.') != std::u16string_view::npos;
}

std::string existingFile(const std::string& posix) {
  if (isNonFolder(posix)) return posix;
  constexpr std::string_view kExe = ".exe";
  if (posix.size() > kExe.size()) {
    const std::string_view tail = std::string_view(posix).substr(posix.size() - kExe.size());
    const bool isExe = std::equal(tail.begin(), tail.end(), kExe.begin(), [](char a, char b) {
      return static_cast<char>(asciiUpper(static_cast<char16_t>(a))) ==
             static_cast<char>(asciiUpper(static_cast<char16_t>(b)));
    });
    if (isExe) {
      const std::string bare = posix.substr(0, posix.size() - kExe.size());
      if (bare.back() != '/' && isNonFolder(bare)) return bare;
    }
  }
  return {};
}

}  // namespace ovwin::detail
