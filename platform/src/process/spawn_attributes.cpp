// posix_spawn settings for the layer's children.
#include "spawn_attributes.h"

#include <signal.h>

#include <new>

#include "ovwin/error.h"

namespace ovwin::detail {

SpawnAttributes::SpawnAttributes() noexcept {
  int rc = ::posix_spawn_file_actions_init(&actions_);
  haveActions_ = rc == 0;
  if (rc == 0) {
    rc = ::posix_spawnattr_init(&attributes_);
    haveAttributes_ = rc == 0;
  }
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  if (rc == 0) rc = ::posix_spawnattr_setsigmask(&attributes_, &none);
  if (rc == 0) rc = ::posix_spawnattr_setsigdefault(&attributes_, &all);
  if (rc == 0) {
    rc = ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ok_ = rc == 0;
  if (!ok_) setLastErrorFromErrno(rc);
}

SpawnAttributes::~SpawnAttributes() {
  if (haveAttributes_) ::posix_spawnattr_destroy(&attributes_);
  if (haveActions_) ::posix_spawn_file_actions_destroy(&actions_);
}

bool SpawnAttributes::changeFolder(const std::string& folder) noexcept {
  const int rc = ::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
  if (rc != 0) setLastErrorFromErrno(rc);
  return rc == 0;
}

bool SpawnAttributes::closeAboveStandard() noexcept {
  const int rc = ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
  if (rc != 0) setLastErrorFromErrno(rc);
  return rc == 0;
}

const SpawnAttributes* standardSpawnAttributes() noexcept {
  // Never destroyed: a child may be started while the process exits.
  static const SpawnAttributes* shared = []() noexcept -> const SpawnAttributes* {
    // A failure here is no failure of the spawn, which then makes its own: the last error
    // stays the caller's.
    const DWORD error = GetLastError();
    auto* made = new (std::nothrow) SpawnAttributes;
    if (made && made->ok() && made->closeAboveStandard()) return made;
    delete made;
    SetLastError(error);
    return nullptr;
  }();
  return shared;
}

}  // namespace ovwin::detail
