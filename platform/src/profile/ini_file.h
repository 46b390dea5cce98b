// INI files on disk: which POSIX file a Windows file name means, reading through a cache of
// parsed files, and replacing a file atomically under an advisory lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ini_document.h"
#include "ovwin/types.h"

namespace ovwin::profile {

// The largest INI file that is read or written, in bytes; a larger one is refused with
// ERROR_FILE_TOO_LARGE.
inline constexpr std::size_t kMaxIniSize = std::size_t{16} << 20;

// The POSIX path of an INI file name: a bare name lives in the Windows folder; other names
// go through the platform's path mapping (drive letters, either separator, the current
// folder). Null (with a Windows error) when the name cannot be mapped. The text belongs to
// the calling thread and holds until its next call.
const std::string* iniPath(std::u16string_view fileName, DWORD& error);

// The parsed file; null with a Windows error (ERROR_FILE_NOT_FOUND when it does not exist).
std::shared_ptr<const IniDocument> loadIni(const std::string& path, DWORD& error);

// Forgets the cached form of a file.
void forgetIni(const std::string& path) noexcept;

// Holds the file's lock, reads it afresh (an absent file is created empty) and, when edit
// answers other bytes, writes them beside the file and renames them over it. ERROR_SUCCESS
// or a Windows error.
DWORD editIni(const std::string& path, const std::function<std::string(const IniDocument&)>& edit);

std::uint64_t parseCount() noexcept;

}  // namespace ovwin::profile
