// The desktop driver behind the desktop calls, and the state that every driver shares: the
// key table, the record of what was shown and the queue of scripted answers. Each kind of
// interaction is one member of Driver, which both drivers implement: the scripted driver
// records what it was shown and takes its answers from the queue, the terminal driver shows
// it on the terminal and reads a person's answers.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ovwin/desktop.h"

namespace ovwin::desktop::detail {

// A message box as the drivers show it, decoded from its style.
struct MessageBoxButton {
  int result = 0;
  std::u16string label;  // "&Yes": the character after & is the access key
};

struct MessageBoxView {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT style = 0;
  std::vector<MessageBoxButton> buttons;  // a Help button (IDHELP) never closes the box
  std::size_t defaultButton = 0;
  std::u16string icon;              // "", "stop", "question", "warning", "information"
  std::optional<int> escapeResult;  // what Escape and the close box answer; none: nothing
  int giveUpResult = 0;             // what a user who cannot answer gives: see messageBoxView
};

// The folder browser that SHBrowseForFolderW runs, as the drivers see and drive it.
struct FolderEntry {
  std::u16string name;  // shown: a folder's name, or a drive ("Z:")
  std::string posixPath;
};

class FolderBrowser {
 public:
  virtual ~FolderBrowser() = default;
  virtual HWND window() const = 0;
  virtual std::u16string caption() const = 0;
  virtual std::u16string prompt() const = 0;
  virtual UINT flags() const = 0;
  // The selected folder's POSIX path; empty while the top of the name space is selected.
  virtual std::string selection() const = 0;
  // The selection in the form the browser shows it: the drive form, or the top's name.
  virtual std::u16string selectionName() const = 0;
  // Selects an existing folder inside the browser's root (a POSIX path); an empty path
  // selects the top. False when there is no such folder.
  virtual bool select(const std::string& posixPath) = 0;
  // The folders below the selection (the drives below the top), sorted by name.
  virtual std::vector<FolderEntry> children() const = 0;
  // The folder above the selection; empty at the top.
  virtual std::optional<std::string> parentOfSelection() const = 0;
  // Whether OK can be pressed for the current selection.
  virtual bool okEnabled() const = 0;
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual DriverKind kind() const noexcept = 0;
  virtual void beep(UINT type) = 0;
  virtual void foreground(HWND window) = 0;
  // Answers the result of the button that closed the box.
  virtual int messageBox(const MessageBoxView& box) = 0;
  // Feeds input to a modal dialog until it has ended.
  virtual void runModal(HWND dialog) = 0;
  // Runs the browser; true when a folder was confirmed (it is then the selection).
  virtual bool browseForFolder(FolderBrowser& browser) = 0;
  virtual std::optional<std::u16string> chooseFile(const FileDialogRequest& request) = 0;
  // A modeless window was shown, hidden, changed or destroyed.
  virtual void windowChanged(const WindowView& window, std::u16string_view event) = 0;
  // The status bar's meter started, moved or ended (then meter is empty).
  virtual void meterChanged(const std::optional<MeterView>& meter, std::u16string_view event) = 0;
  // A help request that no dialog answered reached the host's main window.
  virtual void helpRequested(const std::u16string& caption, int controlId) = 0;
  // Help that the host opens at a topic (help_and_keys.cpp).
  virtual void showHelp(const HelpView& view) = 0;
  virtual void writeOutput(std::string_view utf8) = 0;
  // Input for modeless windows, between two calls of the host: the queued answers that
  // belong to them (it is not called while no answer is queued).
  virtual void dispatch() = 0;
  // The host's input at its command line (point_input.cpp), and what it shows meanwhile.
  virtual InputEvent readInput(const InputPrompt& prompt) = 0;
  virtual void graphicsShown(const Shown& entry) = 0;
};

struct KeyState {
  bool down = false;
  bool toggled = false;
};

// The record keeps the newest entries only, so a long script cannot fill the memory.
inline constexpr std::size_t kRecordKept = 100000;

struct DesktopState {
  std::recursive_mutex lock;  // guards everything below; never held while a driver runs
  std::shared_ptr<Driver> driver;
  std::array<KeyState, 256> keys{};
  std::vector<Shown> record;
  std::uint64_t recordDropped = 0;  // entries dropped from the front so far
  std::deque<Answer> answers;
  // Whether answers is not empty, readable without the lock: every call of a module's
  // function asks it before anything is dispatched.
  std::atomic<bool> answersWaiting{false};
  std::optional<MeterView> meter;
};

// The process's desktop, with its driver chosen on first use; null only when there was no
// memory to make it.
DesktopState* desktopState() noexcept;
// The driver in use, held for the length of one interaction.
std::shared_ptr<Driver> currentDriver() noexcept;

// The record: append an entry, or open one and fill it in when the interaction ends.
using RecordTicket = std::uint64_t;
void record(Shown entry);
RecordTicket recordOpen(Shown entry);
void recordAmend(RecordTicket ticket, const Shown& entry);

// The answer queue: the head answer, taken or only looked at.
std::optional<Answer> takeAnswer();
std::optional<Answer> peekAnswer();

// A key press of a `key` answer: a virtual-key code (VK_RETURN, VK_F1, ...) or a character.
struct KeyPress {
  int virtualKey = 0;
  char16_t character = 0;
};
// The key of a name: Enter, Escape (Esc), Tab, Backspace, Delete, Home, End, Left, Right,
// Space, F1 to F12 (without regard to case), or a text of one character.
std::optional<KeyPress> keyNamed(std::u16string_view name) noexcept;

// Plain text of an answer as the record shows it: "button Yes", "type abc", "cancel".
std::u16string describeAnswer(const Answer& answer);

// The two drivers' point input (point_input.cpp): the scripted one from the answer queue,
// the terminal one as a line typed after the prompt, read by readLine (nothing: cancelled).
InputEvent scriptedInput(const InputPrompt& prompt);
InputEvent terminalInput(
    const InputPrompt& prompt,
    const std::function<std::optional<std::u16string>(std::string_view)>& readLine);
// The line the terminal prints for a drag's frame; empty for what it does not print.
std::string terminalGraphicsLine(const Shown& entry);
// The help-topic entry of the record for help the host opens.
Shown helpEntry(const HelpView& view);
// Runs a viewer program (no shell: argv as it is) and waits for it; false, with the
// reason, when it cannot be started or does not end well.
bool runViewer(const std::vector<std::string>& argv, std::u16string& why);

std::unique_ptr<Driver> makeScriptedDriver();
std::unique_ptr<Driver> makeTerminalDriver(int inFd, int outFd);

}  // namespace ovwin::desktop::detail
