// The module-wide table of help traps, the window-message filter and the attachment of the
// LISP reactor, which both live exactly as long as the table holds a trap.
#include "frame/help_traps.h"

#include <array>
#include <memory>
#include <new>

#include "frame/lisp_hook.h"
#include "ov/docman.h"
#include "ov/oved.h"
#include "ovwin/text.h"
#include "vars/sysvar_text.h"

namespace vext {

namespace {

// In the order of adding, without gaps; command names differ without regard to case.
std::array<std::unique_ptr<HelpTrap>, kHelpTrapRoom> helpTraps;
std::uint32_t helpTrapsInUse = 0;

std::uint32_t indexOf(std::u16string_view commandName) noexcept {
  for (std::uint32_t i = 0; i < helpTrapsInUse; ++i) {
    if (ovwin::equalNoCase(helpTraps[i]->commandName, commandName)) return i;
  }
  return helpTrapsInUse;
}

// The first trap registers the filter and attaches the LISP reactor; the last one's going
// takes both away again.
void firstTrapAdded() noexcept {
  ovedRegisterFilterWinMsg(helpKeyFilter);
  if (!lispHook.isAttached()) lispHook.setAttached(true);
}

void lastTrapRemoved() noexcept {
  ovedRemoveFilterWinMsg(helpKeyFilter);
  if (lispHook.isAttached()) lispHook.setAttached(false);
}

bool addTrap(std::u16string_view commandName, std::u16string_view topic,
             std::u16string_view helpFile) noexcept {
  if (helpTrapsInUse == kHelpTrapRoom) return false;
  try {
    helpTraps[helpTrapsInUse] = std::make_unique<HelpTrap>(
        HelpTrap{std::u16string(commandName), std::u16string(topic), std::u16string(helpFile)});
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (++helpTrapsInUse == 1) firstTrapAdded();
  return true;
}

bool replaceTrap(HelpTrap& trap, std::u16string_view topic, std::u16string_view helpFile) noexcept {
  try {
    std::u16string newTopic(topic);
    std::u16string newFile(helpFile);
    trap.topic.swap(newTopic);
    trap.helpFile.swap(newFile);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void removeTrap(std::uint32_t index) noexcept {
  for (std::uint32_t i = index; i + 1 < helpTrapsInUse; ++i)
    helpTraps[i] = std::move(helpTraps[i + 1]);
  helpTraps[--helpTrapsInUse].reset();
  if (helpTrapsInUse == 0) lastTrapRemoved();
}

}  // namespace

bool setHelpTrap(const WCHAR* commandName, const WCHAR* topic, const WCHAR* helpFile) noexcept {
  if (!commandName) return false;
  const std::uint32_t at = indexOf(commandName);
  const std::u16string_view file = ovwin::wideView(helpFile);
  if (at < helpTrapsInUse) {
    if (topic) return replaceTrap(*helpTraps[at], topic, file);
    removeTrap(at);
    return true;
  }
  return topic ? addTrap(commandName, topic, file) : true;
}

int helpKeyFilter(MSG* message) noexcept {
  // Shift, Ctrl and Alt do not matter: any F1 press asks for help.
  if (!message || message->message != WM_KEYDOWN || message->wParam != VK_F1) return 0;
  try {
    const HelpTrap* trap = findCurrentHelpTrap();
    if (!trap) return 0;
    // The host's help may run a viewer meanwhile; the texts are the call's own.
    const std::u16string file = trap->helpFile;
    const std::u16string topic = trap->topic;
    ovedHelp(file.c_str(), topic.c_str(), 0);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

const HelpTrap* findCurrentHelpTrap() {
  const OvDocManager* manager = ovDocManagerPtr();
  if (!manager || manager->documentCount() == 0) return nullptr;
  const std::u16string name =
      lispHook.lispActive ? lispHook.lispCommand : std::u16string(sysvarAsText(u"CMDNAMES"));
  const std::uint32_t at = indexOf(name);
  return at < helpTrapsInUse ? helpTraps[at].get() : nullptr;
}

void releaseHelpTraps() noexcept {
  if (helpTrapsInUse > 0) {
    for (std::uint32_t i = 0; i < helpTrapsInUse; ++i)
      helpTraps[i].reset();
    helpTrapsInUse = 0;
    ovedRemoveFilterWinMsg(helpKeyFilter);
  }
  if (lispHook.isAttached()) {
    lispHook.setAttached(false);
    lispHook.lispActive = false;
  }
}

std::uint32_t helpTrapCount() noexcept {
  return helpTrapsInUse;
}

const HelpTrap* helpTrapAt(std::uint32_t index) noexcept {
  return index < helpTrapsInUse ? helpTraps[index].get() : nullptr;
}

}  // namespace vext
