// Backup-file relocation. Paths are held to 1023 characters: a setting or a saved name that
// would need more is never cut; the relocation is not tried and message 350 says so with
// ERROR_FILENAME_EXCED_RANGE. A saved file name of fewer than three characters has no
// backup of this form, and nothing is done.
#include "frame/save_hook.h"

#include "file/file_move.h"
#include "frame/messages.h"
#include "ov/db.h"
#include "ov/ovut.h"
#include "ovwin/env.h"
#include "ovwin/error.h"
#include "ovwin/file.h"
#include "ovwin/text.h"
#include "registry/registry_access.h"

namespace vext {

SaveHook saveHook;

namespace {

constexpr const WCHAR* kSettingName = u"VextMovebak";
constexpr std::size_t kPathLimit = kRegistryPathSize - 1;

std::u16string rootKey() {
  const OvDbHostApplicationServices* services = ovdbHostApplicationServices();
  return services && services->userProductRootKey() ? services->userProductRootKey() : u"";
}

// The setting in one profile key, when the key holds it as a text: true with the text (the
// empty text included, which turns relocation off).
bool settingIn(const std::u16string& keyPath, std::u16string& folder) {
  // A key path that would pass the limit (a very long profile name) is not looked in.
  if (keyPath.size() > kPathLimit) return false;
  VextRegKey key;
  if (openKey(HKEY_CURRENT_USER, keyPath.c_str(), KEY_QUERY_VALUE, key.receive()) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD type = REG_NONE;
  DWORD size = 0;
  const LSTATUS status = getValue(key.get(), kSettingName, nullptr, 0, type, size);
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  folder = readUserString(keyPath.c_str(), kSettingName);
  return true;
}

void printMessage(std::uint16_t number, const ovwin::FormatArg& argument) {
  std::u16string format;
  {
    ModuleResourceScope scope;
    format = loadMessage(number);
  }
  ovutPrintfV(format.c_str(), &argument, 1);
}

std::size_t afterLastBackslash(std::u16string_view path) {
  const std::size_t slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? 0 : slash + 1;
}

bool sameExistingFile(const WCHAR* a, const WCHAR* b) noexcept {
  ovwin::FileIdentity first;
  ovwin::FileIdentity second;
  return ovwin::fileIdentity(a, first) && ovwin::fileIdentity(b, second) && first == second;
}

}  // namespace

std::u16string currentProfileName() {
  return readUserString((rootKey() + u"\\Profiles").c_str(), u"");
}

std::u16string findBackupFolder() {
  const std::u16string root = rootKey();
  std::u16string folder;
  if (settingIn(root + u"\\Profiles\\" + currentProfileName() + u"\\General", folder))
    return folder;
  if (settingIn(root + u"\\FixedProfile\\General", folder)) return folder;
  const DWORD needed = GetEnvironmentVariableW(kSettingName, nullptr, 0);
  if (needed == 0) return {};
  std::u16string value(needed, u'\0');
  const DWORD length = GetEnvironmentVariableW(kSettingName, value.data(), needed);
  value.resize(length < needed ? length : 0);
  return value;
}

void SaveHook::saveComplete(OvDbDatabase*, const WCHAR* actualName) {
  try {
    std::u16string target = findBackupFolder();
    if (target.empty()) return;
    if (target.back() != u'\\') target.push_back(u'\\');
    std::u16string backup(ovwin::wideView(actualName));
    const std::size_t nameStart = afterLastBackslash(backup);
    if (backup.size() - nameStart < 3) return;
    backup.replace(backup.size() - 3, 3, u"bak");
    if (backup.size() > kPathLimit) {
      printMessage(350, ovwin::FormatArg(static_cast<int>(ERROR_FILENAME_EXCED_RANGE)));
      return;
    }
    const DWORD attributes = GetFileAttributesW(backup.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    target.append(backup, afterLastBackslash(backup));
    if (target.size() > kPathLimit) {
      printMessage(350, ovwin::FormatArg(static_cast<int>(ERROR_FILENAME_EXCED_RANGE)));
      return;
    }
    // The folder is the drawing's own: the backup is where it belongs already.
    if (sameExistingFile(backup.c_str(), target.c_str())) return;
    printMessage(349, ovwin::FormatArg(target));
    if (!moveFile(backup.c_str(), target.c_str())) {
      printMessage(350, ovwin::FormatArg(static_cast<int>(GetLastError())));
    }
  } catch (...) {
    // No memory for the paths: the backup stays where the host left it.
  }
}

}  // namespace vext
