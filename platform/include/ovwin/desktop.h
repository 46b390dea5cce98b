// The desktop: everything a person would see or do (sounds, key state, the foreground window,
// message boxes, dialogs, the folder browser, the host's file dialog and status bar) goes
// through one driver per process. The scripted driver records what it was shown and answers
// from a queue of answers that the host or a test fills; the terminal driver shows things on
// the terminal and reads a person's answers there. docs/desktop.md describes both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ovwin/types.h"
#include "ovwin/window.h"

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_HELP = 0x00004000;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;

inline constexpr DWORD ERROR_INVALID_MSGBOX_STYLE = 1581;

// Shows a modal message box owned by the window (null: none) and answers the result of the
// button that closed it (IDOK ... IDCONTINUE). A null caption shows "Error". The button set,
// icon and default button come from the style; a button set that does not exist (7 to 15)
// shows nothing and answers 0 with ERROR_INVALID_MSGBOX_STYLE, an owner that is no window 0
// with ERROR_INVALID_WINDOW_HANDLE. With MB_HELP a Help button sends WM_HELP to the owner and
// leaves the box open.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) noexcept;

// Plays the sound of that type (0xFFFFFFFF the simple beep): the scripted driver records it,
// the terminal driver rings the terminal's bell. Leaves the last error untouched.
BOOL MessageBeep(UINT type) noexcept;

// Bit 0x8000 while the key is down, bit 1 while a toggle key is on; 0 for a key code outside
// 0 to 255.
SHORT GetKeyState(int virtualKey) noexcept;

// The host's main window, the only window of the desktop.
HWND GetActiveWindow() noexcept;
HWND GetForegroundWindow() noexcept;

// TRUE for the host's main window (the scripted driver records it); FALSE with
// ERROR_INVALID_WINDOW_HANDLE for anything else.
BOOL SetForegroundWindow(HWND window) noexcept;

namespace ovwin::desktop {

enum class DriverKind : std::uint8_t { Scripted, Terminal };

// A named part of what was shown: a caption, the buttons, the answer given, ...
struct ShownDetail {
  std::u16string name;
  std::u16string value;
};

// One thing the desktop was shown or asked to do, in order: its kind ("beep", "foreground",
// "message-box", "dialog", "window", "folder-browser", "file-dialog", "meter-start", ...), a
// text when it has one, a number (the beep's type, the window's handle, the result), and
// the details of a dialog. docs/desktop.md lists what each kind records.
struct Shown {
  std::u16string kind;
  std::u16string text;
  std::int64_t value = 0;
  std::vector<ShownDetail> details;

  // The value of the first detail of that name; empty when there is none.
  std::u16string detail(std::u16string_view name) const;
  bool hasDetail(std::u16string_view name) const;
};

// The kinds of answer that the scripted driver's queue holds, in the one order in which the
// interactions take them. docs/desktop.md gives the answers file's format and what each
// kind does to each interaction.
enum class AnswerKind : std::uint8_t {
  Button,  // presses the button of that text or result number
  Key,     // a key press: Enter, Escape, Tab, F1, ... or one character
  Type,    // types a text into the focused edit box
  Ok,      // the OK button; the folder browser's current folder
  Cancel,  // Escape: cancels a box, dialog, browser or file dialog
  Close,   // the close box of the dialog; with a title, of that modeless window
  Folder,  // the folder browser: goes to that folder and confirms it
  File,    // the file dialog: that file name, confirmed

  // The host's point input: picks the point "x,y" or "x,y,z", moves the cursor there (a
  // drag follows it), chooses a keyword.
  Pick,
  Cursor,
  Keyword,

  // Between two calls of a module's functions: the user's break (ovwin/user_break.h).
  Break,
};

struct Answer {
  AnswerKind kind = AnswerKind::Cancel;
  std::u16string text;  // the argument: a button, a key, a text, a title, a path
};

// The answer kind of a name ("button", "key", ...; without regard to case).
std::optional<AnswerKind> answerKindNamed(std::u16string_view name) noexcept;
std::u16string answerKindName(AnswerKind kind);

// An answer of that kind with that argument; false, with the reason, when the kind needs an
// argument and has none, or takes none and has one.
bool makeAnswer(AnswerKind kind, std::u16string_view argument, Answer& answer,
                std::u16string& error);

// Reads answers in the answers-file format (UTF-8, one answer a line). False, with the
// line number and the reason in error, at the first line that is not an answer; nothing
// is read then.
bool parseAnswers(std::string_view text, std::vector<Answer>& answers, std::u16string& error);

// Queues answers behind those already queued; the scripted driver takes them in order.
void queueAnswer(const Answer& answer);
void queueAnswers(const std::vector<Answer>& answers);
// Reads a file of answers and queues them all, or none with the reason in error.
bool queueAnswersFile(const std::string& path, std::u16string& error);
std::vector<Answer> pendingAnswers();
void clearAnswers() noexcept;

// The host's status bar: its progress meter, shown by the driver.
struct MeterView {
  std::u16string label;
  int minimum = 0;
  int maximum = 100;
  int position = 0;
};
void showMeter(std::u16string_view label, int minimum, int maximum);
void setMeterPosition(int position);
void hideMeter();
std::optional<MeterView> meter();

// The host's file navigation dialog, through the driver: the chosen file's full name in the
// drive form, or nothing when the user cancelled.
struct FileDialogRequest {
  std::u16string title;
  std::u16string defaultName;  // a file name or path, or with startInFolder a folder
  std::u16string extension;    // "lsp", or several as "lsp;txt"
  std::u16string dialogName;
  bool forWriting = false;     // the file need not exist yet
  bool startInFolder = false;  // defaultName names the folder to start in
  bool anyExtension = false;   // else a name without an extension gets the first one
  int flags = 0;               // as the caller gave them, for the record
};
std::optional<std::u16string> chooseFile(const FileDialogRequest& request);

// Checks a name given to the file dialog: answers its full name in the drive form, or
// nothing with the reason in why (a file to read that does not exist, a folder).
std::optional<std::u16string> acceptFileName(const FileDialogRequest& request,
                                             std::u16string_view name, std::u16string& why);

// Input at the host's command line, through the driver: a point picked or the cursor moved
// (in the current UCS), a text typed, a keyword chosen, Enter, or a cancel. A drag asks for
// each cursor move until the input ends.
struct InputPrompt {
  std::u16string prompt;
  bool drag = false;                     // cursor moves are wanted
  std::vector<std::u16string> keywords;  // what the prompt offers
};
struct InputEvent {
  enum class Kind : std::uint8_t { Cursor, Pick, Text, Keyword, Enter, Cancel };
  Kind kind = Kind::Cancel;
  double point[3] = {0, 0, 0};
  bool hasZ = false;  // a point given with two coordinates takes the host's elevation
  std::u16string text;
};
InputEvent readInput(const InputPrompt& prompt);
// The coordinates of a `pick` or `cursor` answer, "x,y" or "x,y,z"; false for anything else.
bool pointAnswer(std::u16string_view text, double (&point)[3], bool& hasZ) noexcept;

// What the host shows while it asks for input: a drag's frames ("drag-frame", with the
// extents of the entities as shown), temporary vectors ("vector"), redraws ("redraw"). The
// scripted driver records the entry as it is; the terminal driver prints a frame's extents.
void showGraphics(const Shown& entry);

// Text for the host's command line: the terminal driver keeps its status lines in place
// around it; otherwise it goes to standard output as it is.
void writeOutput(std::string_view utf8);

// The host's message loop between two calls: scripted `close TITLE` answers at the head of
// the queue reach the visible modeless window of that title.
void dispatchMessages();

// The keys a person presses while the host waits for input at its command line reach the
// host's message loop before the input sees them: the drivers offer each one to the hook
// that the host set, which answers true when it took the key (the input then never sees
// it). Without a hook no key is taken.
using KeyHook = bool (*)(int virtualKey);
void setKeyHook(KeyHook hook) noexcept;
bool offerKey(int virtualKey);
// The key code that a typed character goes with: a letter its capital's code, a digit its
// own, the space VK_SPACE; any other character VK_PACKET, as Windows sends a character that
// no key of its own makes.
int virtualKeyOfCharacter(char16_t character) noexcept;

// Help that the host opens (ovedHelp), as the host has read it: its own documentation of a
// topic, a help file to open at the topic, or why nothing can be shown. The scripted driver
// records a "help-topic" entry; the terminal driver prints the text, opens an HTML file
// with xdg-open and a text or Markdown file with $PAGER (less when unset) at the topic's
// line, and says so plainly when the viewer cannot be started.
struct HelpView {
  enum class Show : std::uint8_t { Text, Browser, Pager, Nothing };
  Show show = Show::Nothing;
  std::u16string file;   // the help file as the caller named it; empty: the host's own help
  std::u16string topic;  // empty: the start of the help
  int command = 0;       // the caller's third value, for the record
  std::u16string text;   // Text: the documentation of the topic
  std::string target;    // Browser: the file's URL; Pager: the file's POSIX path
  int line = 1;          // Pager: the line the topic starts on
  std::u16string note;   // what could not be done as asked (Nothing: why nothing is shown)
};
void showHelp(const HelpView& view);

// A window of the desktop as a test sees it.
struct WindowView {
  HWND handle = nullptr;
  int id = 0;
  std::u16string className;  // "#32770" for a dialog, "Edit", "Static", "Button", ...
  std::u16string text;
  bool visible = false;
  bool modal = false;
  int templateId = 0;
  RECT rect{};
  std::size_t limit = 0;  // an edit box's text limit
  std::vector<WindowView> children;
};
// The dialogs and browsers that exist now, oldest first (the main window is not listed).
std::vector<WindowView> windows();
// The host's screen: the main window's rectangle, which dialogs centre on.
RECT screenRect() noexcept;

// The driver in use; the first call chooses it from OVWIN_DESKTOP ("scripted" or
// "terminal"), else the terminal driver when standard input is a terminal.
DriverKind driverKind() noexcept;

// Replaces the driver, and clears what it recorded and the queued answers; for tests and
// for the host's options.
void useDriver(DriverKind kind) noexcept;
// The same with a terminal driver that reads keys from one descriptor and writes to another
// (a test's pseudo-terminal or pipes).
void useTerminalDriver(int inFd, int outFd) noexcept;

// The fixed handle of the host's main window.
HWND mainWindow() noexcept;

// Key state that GetKeyState reports, as the host or a test sets it (a terminal cannot tell
// which keys are held).
void setKeyDown(int virtualKey, bool down) noexcept;
void setKeyToggled(int virtualKey, bool on) noexcept;
// Every key up and every toggle off.
void resetKeys() noexcept;

// What the scripted driver recorded, oldest first; the terminal driver records nothing.
std::vector<Shown> shown();
// The values of the recorded beeps, oldest first.
std::vector<UINT> beeps();
void clearShown() noexcept;

}  // namespace ovwin::desktop
