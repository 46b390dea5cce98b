// VEXT-HELP and VEXT-HELP-TRAP: the host's help at a topic, and the help traps of commands.
#include "frame/handlers.h"
#include "frame/help_traps.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"

namespace vext {

int help() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* topic = nullptr;
  if (!args.atEnd() && !args.takeText(topic)) return reportError(12);
  if (!args.atEnd()) return reportError(12);
  ovedHelp(nullptr, topic, 0);
  ovedRetNil();
  return kFuncResult;
}

int helpTrap() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* command = nullptr;
  const WCHAR* topic = nullptr;
  const WCHAR* helpFile = u"";
  if (!args.takeText(command)) return reportError(13);
  if (!args.atEnd()) {
    if (!args.takeText(topic)) return reportError(13);
    // A topic node without a text is an empty topic, not a removal.
    if (!topic) topic = u"";
  }
  if (!args.atEnd() && !args.takeText(helpFile)) return reportError(13);
  if (!args.atEnd()) return reportError(13);
  // A trap that cannot be added (the table's 200 places are taken) answers nil.
  if (setHelpTrap(command, topic, helpFile)) {
    ovedRetT();
  } else {
    ovedRetNil();
  }
  return kFuncResult;
}

}  // namespace vext
