// GetPrivateProfileStringW and WritePrivateProfileStringW: the results, truncation and last
// errors of the Windows calls over the parsed files. A read sets the last error to 0 when it
// found what it was asked for and to ERROR_FILE_NOT_FOUND when the file, section or key is
// missing, so that a caller can tell an empty value from a missing one.
#include <algorithm>
#include <optional>
#include <vector>

#include "core/boundary.h"
#include "core/config.h"
#include "ini_file.h"
#include "ovwin/error.h"
#include "ovwin/profile.h"
#include "ovwin/text.h"

using ovwin::profile::IniDocument;

namespace {

// A null file name is the system's own win.ini, in the Windows folder.
std::u16string_view fileNameOf(LPCWSTR fileName) {
  return fileName ? ovwin::wideView(fileName) : std::u16string_view(u"win.ini");
}

bool isBareName(std::u16string_view name) {
  return name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

DWORD copyValue(std::u16string_view text, LPWSTR out, DWORD size) {
  const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<DWORD>(n);
}

// name1 \0 name2 \0 ... \0 \0; a list that does not fit with one character to spare is cut,
// ends in two terminators and answers size - 2.
DWORD copyList(const std::vector<std::u16string>& names, LPWSTR out, DWORD size) {
  std::u16string all;
  for (const std::u16string& n : names) {
    all += n;
    all.push_back(0);
  }
  if (all.size() + 2 <= size) {
    std::copy(all.begin(), all.end(), out);
    out[all.size()] = 0;
    if (all.empty()) out[1] = 0;
    return static_cast<DWORD>(all.size());
  }
  if (size < 2) {
    out[0] = 0;
    return 0;
  }
  // An exact fit (size == total + 1) also counts as cut: the last name loses its final
  // character, as on Windows.
  const std::size_t copied = std::min<std::size_t>(size - 2, all.size() - 2);
  std::copy_n(all.data(), copied, out);
  out[copied] = 0;
  out[copied + 1] = 0;
  return size - 2;
}

DWORD emptyList(LPWSTR out, DWORD size) {
  out[0] = 0;
  if (size > 1) out[1] = 0;
  return 0;
}

bool hasLineBreak(std::u16string_view text) {
  return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// Names that would not read back as written: a section name with ']' ends its header early;
// a key with '=' splits elsewhere, one beginning with '[' reads as a section header and one
// beginning with ';' as a comment.
bool unreadableNames(LPCWSTR section, LPCWSTR key) {
  const std::u16string_view s = ovwin::profile::trimBlanks(ovwin::wideView(section));
  if (s.find(u']') != std::u16string_view::npos) return true;
  if (!key) return false;
  const std::u16string_view k = ovwin::profile::trimBlanks(ovwin::wideView(key));
  return k.find(u'=') != std::u16string_view::npos ||
         (!k.empty() && (k.front() == u'[' || k.front() == u';'));
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned,
                               DWORD size, LPCWSTR fileName) noexcept {
  if (size == 0) return 0;
  if (!returned) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto failed = [&] {
    returned[0] = 0;
    return ovwin::detail::outOfMemory(DWORD{0});
  };
  return ovwin::detail::guardedOr(failed, [&]() -> DWORD {
    std::u16string_view fallback = ovwin::wideView(defaultValue);
    while (!fallback.empty() && fallback.back() == u' ')
      fallback.remove_suffix(1);

    const std::u16string_view name = fileNameOf(fileName);
    DWORD error = ERROR_FILE_NOT_FOUND;
    std::shared_ptr<const IniDocument> document;
    if (!name.empty()) {
      if (const std::string* path = ovwin::profile::iniPath(name, error)) {
        document = ovwin::profile::loadIni(*path, error);
      }
    }
    if (!section) {
      if (!document) {
        returned[0] = 0;
        SetLastError(error);
        return 0;
      }
      SetLastError(ERROR_SUCCESS);
      return copyList(document->sectionNames(), returned, size);
    }
    if (!key) {
      std::vector<std::u16string> names;
      if (!document || !document->keyNames(ovwin::wideView(section), names)) {
        SetLastError(document ? ERROR_FILE_NOT_FOUND : error);
        return emptyList(returned, size);
      }
      SetLastError(ERROR_SUCCESS);
      return copyList(names, returned, size);
    }
    std::size_t copied = 0;
    if (!document || !document->copyValue(ovwin::wideView(section), ovwin::wideView(key), returned,
                                          size, copied)) {
      SetLastError(document ? ERROR_FILE_NOT_FOUND : error);
      return copyValue(fallback, returned, size);
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(copied);
  });
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value,
                                LPCWSTR fileName) noexcept {
  return ovwin::detail::guarded(FALSE, [&]() -> BOOL {
    const std::u16string_view name = fileNameOf(fileName);
    if (!section) {
      if (key || value) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
      }
      DWORD error = 0;
      if (!name.empty()) {
        if (const std::string* path = ovwin::profile::iniPath(name, error)) {
          ovwin::profile::forgetIni(*path);
        }
      }
      return TRUE;
    }
    if (name.empty()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (hasLineBreak(ovwin::wideView(section)) || hasLineBreak(ovwin::wideView(key)) ||
        hasLineBreak(ovwin::wideView(value)) || unreadableNames(section, key)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    DWORD error = ERROR_PATH_NOT_FOUND;
    const std::string* mapped = ovwin::profile::iniPath(name, error);
    if (!mapped) {
      SetLastError(error);
      return FALSE;
    }
    const std::string path = *mapped;
    // The Windows folder always exists on Windows; here it is made on first use.
    if (isBareName(name)) ovwin::config::makeFolders(ovwin::config::windowsDir());
    const std::u16string_view s = ovwin::wideView(section);
    const std::u16string_view k = ovwin::wideView(key);
    const std::u16string_view v = ovwin::wideView(value);
    error = ovwin::profile::editIni(path, [&](const IniDocument& document) {
      if (!key) return document.withoutSection(s);
      if (!value) return document.withoutKey(s, k);
      return document.withValue(s, k, v);
    });
    if (error != ERROR_SUCCESS) {
      SetLastError(error);
      return FALSE;
    }
    return TRUE;
  });
}

namespace ovwin {

std::uint64_t profileFilesParsed() noexcept {
  return profile::parseCount();
}

}  // namespace ovwin
