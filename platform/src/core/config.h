// Where the layer keeps what Windows keeps in the system: the registry hives, the Windows
// folder and the drive mappings. Every place comes from an environment variable, with a
// default under the user's XDG data folder; docs/configuration.md lists them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ovwin::config {

// OVWIN_ROOT, else $XDG_DATA_HOME/ovwin, else $HOME/.local/share/ovwin.
std::string rootDir();

// OVWIN_REGISTRY_DIR, else <root>/registry. One database file per hive lives here.
std::string registryDir();

// OVWIN_HKLM_WRITABLE set to 1: HKEY_LOCAL_MACHINE may be written.
bool machineHiveWritable();

// OVWIN_WINDOWS_DIR, else <root>/windows: where bare INI file names live.
std::string windowsDir();

// The POSIX folder of a drive letter: OVWIN_DRIVE_<letter>; C defaults to <root>/drive_c and
// Z to "/". Empty when the letter is not mapped (for Z, OVWIN_DRIVE_Z set to an empty text).
// A setting that is not an absolute path maps nothing either (see path_mapping.cpp).
std::string driveRoot(char16_t letter);

// driveRoot of every letter, A first, read in one pass over the environment.
std::array<std::string, 26> driveRoots();

// The settings that driveRoots depends on, as one text that changes whenever one of them
// does: cheaper to compare than the drives themselves.
std::string driveSettings();
// Whether driveSettings() would answer known now, found without building the text.
bool sameDriveSettings(std::string_view known) noexcept;

// Creates a folder and its parents (mode 0700 for the ones it makes); false on failure.
bool makeFolders(const std::string& path);

}  // namespace ovwin::config
