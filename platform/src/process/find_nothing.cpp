// The proof that a FindFirstFileW of one name would find nothing, from the remembered listing
// of its folder, so that a program search need not read the folder again to learn that the
// name is absent in every spelling.
#include "core/boundary.h"
#include "file/path_resolve.h"
#include "folder_names.h"
#include "ovwin/error.h"
#include "ovwin/process.h"
#include "ovwin/text.h"

namespace ovwin {

namespace {

bool provenAbsent(std::u16string_view text) {
  // The folder and the pattern, split as FindFirstFileW splits them.
  std::u16string folderText;
  std::u16string_view pattern;
  detail::splitSearchText(text, folderText, pattern);
  // Only a plain name compares as one text without case; a wildcard or a final dot, which
  // also matches the end of a name, is left to the search itself.
  if (pattern.empty() || pattern.back() == u'.' ||
      pattern.find_first_of(u"*?") != std::u16string_view::npos) {
    return false;
  }
  detail::ResolvedPath folder;
  if (!detail::resolvePath(folderText, folder) || folder.wildcard) return false;
  std::string posix = folder.posix;
  while (posix.size() > 1 && posix.back() == '/')
    posix.pop_back();
  std::shared_ptr<const detail::FolderNames> names;
  if (detail::folderNames(posix, names) != detail::FolderState::Listed) return false;
  std::u16string key(pattern);
  for (char16_t& c : key)
    c = upperUnit(c);
  return names->keys.count(key) == 0;
}

}  // namespace

bool findFirstFileFindsNothing(LPCWSTR fileName) noexcept {
  if (!fileName || !*fileName) return false;
  const bool absent =
      detail::guardedQuietly(false, [&] { return provenAbsent(wideView(fileName)); });
  if (absent) SetLastError(ERROR_FILE_NOT_FOUND);
  return absent;
}

}  // namespace ovwin
