// The posix_spawn settings every child of the layer starts with, owned for the length of one
// spawn: no blocked signals and every signal at its default action, as a newly started program
// expects, whatever the host has blocked or ignored; optionally another current folder and
// only the standard descriptors.
#pragma once

#include <spawn.h>

#include <string>

namespace ovwin::detail {

class SpawnAttributes {
 public:
  SpawnAttributes() noexcept;
  ~SpawnAttributes();
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  // False (with the last error set) when the settings could not be made.
  bool ok() const noexcept { return ok_; }
  bool changeFolder(const std::string& folder) noexcept;
  bool closeAboveStandard() noexcept;

  const posix_spawn_file_actions_t* actions() const noexcept { return &actions_; }
  const posix_spawnattr_t* attributes() const noexcept { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  bool haveActions_ = false;
  bool haveAttributes_ = false;
  bool ok_ = false;
};

// The settings of a child that keeps the current folder and gets only the standard
// descriptors, made once and shared, since posix_spawn only reads them; null when they could
// not be made.
const SpawnAttributes* standardSpawnAttributes() noexcept;

}  // namespace ovwin::detail
