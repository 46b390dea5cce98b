// Profiles: named sets of the user's settings below the host's product key. The default
// value of <root>\Profiles names the current one, whose settings live in
// <root>\Profiles\<name>\General; <root>\FixedProfile\General holds the settings that are
// the same whatever profile is current. The registry is the record: CPROFILE reads it.
#include <cstring>

#include "host_state.h"
#include "ovhost/host.h"
#include "ovwin/error.h"
#include "ovwin/registry.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

constexpr const char16_t* kDefaultProfile = u"Default";

std::u16string rootKey() {
  OvDbHostApplicationServices* services = ovdbHostApplicationServices();
  return services ? std::u16string(services->userProductRootKey()) : std::u16string();
}

// Closes the key on every way out.
class Key {
 public:
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  HKEY* receive() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

bool createKey(const std::u16string& path, Key& key) {
  return RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, key.receive(), nullptr) == ERROR_SUCCESS;
}

bool setDefaultValue(HKEY key, const std::u16string& text) {
  return RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

// The profile's name as the registry holds it; empty when there is none.
std::u16string storedProfile() {
  std::u16string buffer(4096, u'\0');
  DWORD type = 0;
  DWORD size = static_cast<DWORD>(buffer.size() * sizeof(char16_t));
  const std::u16string path = rootKey() + u"\\Profiles";
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), nullptr, RRF_RT_REG_SZ, &type, buffer.data(),
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  buffer.resize(ovwin::wideLength(buffer.c_str()));
  return buffer;
}

bool validProfileName(std::u16string_view name) {
  if (name.empty() || name.size() > 255) return false;
  for (char16_t c : name) {
    if (c < 0x20 || c == u'\\') return false;
  }
  return true;
}

}  // namespace

void ensureProfileKeys() {
  const std::u16string root = rootKey();
  Key profiles;
  if (!createKey(root + u"\\Profiles", profiles)) return;
  std::u16string current = storedProfile();
  if (current.empty()) {
    current = kDefaultProfile;
    setDefaultValue(profiles.get(), current);
  }
  Key general;
  if (validProfileName(current))
    createKey(root + u"\\Profiles\\" + current + u"\\General", general);
  Key fixed;
  createKey(root + u"\\FixedProfile\\General", fixed);
}

std::u16string currentProfile() {
  std::u16string name = storedProfile();
  return name.empty() ? std::u16string(kDefaultProfile) : name;
}

bool switchProfile(std::u16string_view name, std::u16string& why) {
  if (!validProfileName(name)) {
    why =
        u"a profile's name has 1 to 255 characters, none of them a backslash or a control "
        u"character";
    return false;
  }
  ensureProfileKeys();
  const std::u16string root = rootKey();
  Key general;
  Key profiles;
  if (!createKey(root + u"\\Profiles\\" + std::u16string(name) + u"\\General", general) ||
      !createKey(root + u"\\Profiles", profiles) ||
      !setDefaultValue(profiles.get(), std::u16string(name))) {
    why = u"the profile cannot be stored in the registry";
    return false;
  }
  return true;
}

void Host::prepareProfiles() {
  ensureProfileKeys();
}

std::u16string Host::profile() const {
  return currentProfile();
}

bool Host::setProfile(std::u16string_view name, std::u16string* error) {
  std::u16string why;
  if (switchProfile(name, why)) return true;
  if (error) *error = why;
  return false;
}

}  // namespace ovhost
