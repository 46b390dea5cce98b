// One input that a drawing command asks for: the next pending argument of `command` when
// there is one, read as a user would type it, else the user through the host's input
// (picks, typed text, keywords, Enter or a cancel). PAUSE among the arguments leaves that
// input to the user, and 'ZOOM (a transparent command) runs before the input is asked again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/prompting.h"

namespace ovhost {

class CommandInput;
struct HostState;

struct CommandPrompt {
  std::u16string prompt;
  std::vector<std::u16string> keywords;  // capitals mark the short form ("Undo": U)
  bool point = true;                     // a point answers
  bool distance = false;                 // a positive number answers
  std::optional<OvGePoint3d> from;       // with distance: a point answers its distance
  bool factor = false;                   // a factor written nX answers (the number n)
  bool enter = true;                     // Enter answers (kind None)
};

// The answer: a point (in the current UCS), a number, a keyword in its own spelling, None
// for Enter, or Cancel, after which the command is cancelled (in.cancelled()).
input::Answer askCommand(HostState& host, CommandInput& in, const CommandPrompt& prompt);

}  // namespace ovhost
