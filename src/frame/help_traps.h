// Help traps: commands tied to help topics, so that F1 while such a command runs opens its
// help. While at least one trap exists the window-message filter is registered with the
// host and the LISP reactor is attached.
#pragma once

#include <cstdint>
#include <string>

#include "ovwin/window.h"

namespace vext {

struct HelpTrap {
  std::u16string commandName;  // compared without regard to case
  std::u16string topic;
  std::u16string helpFile;  // empty: the host's own help
};

// The table holds this many traps; one more is not added.
inline constexpr std::uint32_t kHelpTrapRoom = 200;

// Sets up, changes or removes the trap of a command: with a topic a trap is added, or the
// command's trap takes the topic and the help file (none: the empty text); without a topic
// the command's trap is taken out. False when no command is given, or when a new trap
// cannot be added (the table is full, or there is no memory for it).
bool setHelpTrap(const WCHAR* commandName, const WCHAR* topic, const WCHAR* helpFile) noexcept;

// The window-message filter: F1 pressed while a trapped command runs opens the trap's help
// and answers 1; anything else answers 0 and is left to the host.
int helpKeyFilter(MSG* message) noexcept;

// The trap of the command that runs: the LISP command while LISP runs, else the commands
// that CMDNAMES names, taken whole; null when there is none or no document is open.
const HelpTrap* findCurrentHelpTrap();

// At module unload: frees the traps, removes the filter when there were any, and detaches
// the LISP reactor when it is attached, so that the host never calls into a module it was
// told to unload.
void releaseHelpTraps() noexcept;

// The traps in use, in the order they were added (for tests).
std::uint32_t helpTrapCount() noexcept;
const HelpTrap* helpTrapAt(std::uint32_t index) noexcept;

}  // namespace vext
