// SearchPathW: the Windows search for a file by name, over the folders that stand for the
// system's default order here. A folder whose listing is remembered and proven current
// answers a miss without a look at each candidate name.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/boundary.h"
#include "core/config.h"
#include "folder_names.h"
#include "ovwin/error.h"
#include "ovwin/module.h"
#include "ovwin/path.h"
#include "ovwin/process.h"
#include "ovwin/text.h"
#include "program_path.h"
#include "watched_folders.h"

namespace ovwin {

namespace {

// The folders searched when no path is given, as POSIX folders: the executable's folder, the
// current folder, the Windows folder, then PATH. Windows' system folders have no counterpart
// here. They are POSIX paths already, so no drive mapping is spent on them.
std::vector<std::string> defaultFolders() {
  static const std::string executable = executableFolder();  // the executable does not move
  std::vector<std::string> folders = {executable, "."};
  folders.push_back(config::windowsDir());
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest(path);
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      // An empty entry is the current folder, already searched.
      if (!entry.empty()) folders.emplace_back(entry);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return folders;
}

// The folders of a path list in Windows form (';' between them), as POSIX folders.
std::vector<std::string> listedFolders(std::u16string_view path) {
  std::vector<std::string> folders;
  for (;;) {
    const std::size_t semicolon = path.find(u';');
    const std::u16string_view entry = path.substr(0, semicolon);
    if (!entry.empty()) {
      std::string folder = toPosixPath(entry);
      if (!folder.empty()) folders.push_back(std::move(folder));
    }
    if (semicolon == std::u16string_view::npos) break;
    path.remove_prefix(semicolon + 1);
  }
  return folders;
}

// detail::existingFile(folder + file), where folder ends in '/' and file has no folder part:
// a name the folder's current listing does not hold is not looked at.
std::string existingIn(const std::string& folder, const std::string& file) {
  std::shared_ptr<const detail::FolderNames> names;
  switch (detail::watchedFolderNames(folder, names)) {
    case detail::FolderState::Missing:
      return {};
    case detail::FolderState::Unknown:
      return detail::existingFile(folder + file);
    case detail::FolderState::Listed:
      break;
  }
  return detail::existingFile(folder + file, &names->names);
}

// The POSIX path of the file found, or empty.
std::string search(LPCWSTR path, std::u16string_view name) {
  if (detail::hasFolderPart(name)) {
    const std::string posix = toPosixPath(name);
    return posix.empty() ? std::string() : detail::existingFile(posix);
  }
  const std::string file = toUtf8(name);
  std::vector<std::string> folders = path ? listedFolders(wideView(path)) : defaultFolders();
  detail::startWatchedSearch();
  for (std::size_t i = 0; i < folders.size(); ++i) {
    std::string& folder = folders[i];
    if (folder.back() != '/') folder += '/';
    // A folder named again later in the order (PATH often repeats one) has already answered
    // for this search.
    if (std::find(folders.begin(), folders.begin() + static_cast<std::ptrdiff_t>(i), folder) !=
        folders.begin() + static_cast<std::ptrdiff_t>(i)) {
      continue;
    }
    std::string found = existingIn(folder, file);
    if (found.empty()) continue;
    // The answer is a full path: a relative folder (".", or one of PATH) is the current one's.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(found, ec);
    return ec ? std::string() : full.lexically_normal().string();
  }
  return {};
}

}  // namespace

}  // namespace ovwin

DWORD SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD bufferLength,
                  LPWSTR buffer, LPWSTR* filePart) noexcept {
  return ovwin::detail::guarded(DWORD{0}, [&]() -> DWORD {
    if (!fileName || !*fileName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::u16string name(ovwin::wideView(fileName));
    if (extension && *extension && !ovwin::detail::hasExtension(name)) name += extension;
    const std::string found = ovwin::search(path, name);
    if (found.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    const std::u16string full = ovwin::toWindowsPath(found);
    if (full.empty()) {
      // Found outside every drive, where no Windows name reaches it.
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    if (!buffer || full.size() + 1 > bufferLength) return static_cast<DWORD>(full.size() + 1);
    ovwin::wideCopy(buffer, bufferLength, full);
    if (filePart) *filePart = buffer + full.rfind(u'\\') + 1;
    return static_cast<DWORD>(full.size());
  });
}
