// The reference host as a C++ library: documents with their own LISP environments, loaded
// modules, and the command line's output. The ovhost program and the tests drive it
// through this class; there is one host per process, as the module interface is global.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ov/rx.h"

namespace ovhost {

using DocumentId = int;
inline constexpr DocumentId kNoDocument = -1;

struct EvalOutcome {
  bool ok = true;
  std::u16string value;         // the result, printed as prin1 prints it, when ok
  std::u16string error;         // the error message when not ok
  std::uint32_t errorLine = 0;  // in test mode: where the top-level form that failed began
};

// One check that a script ran (ovhost:check-equal and its kin): where it stands, what it
// is called, and why it failed.
struct CheckOutcome {
  bool passed = false;
  std::u16string source;  // the file, empty when the check was not read from one
  std::uint32_t line = 0;
  std::u16string label;
  std::u16string message;  // empty when it passed
};

struct HostOptions {
  // Command-line output also goes to standard output (always kept for output()).
  bool echo = true;
};

struct HostState;

class Host {
 public:
  explicit Host(HostOptions options = {});
  // Closes every document and unloads every module.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host of this process, or null.
  static Host* current() noexcept;

  // Loads a module file by name (the platform's library search), runs the version handshake
  // and sends it the lifecycle messages. False, with the reason in error, when it cannot be
  // loaded, lacks its entry points, fails the handshake, or refuses to start.
  bool loadModule(std::u16string_view name, std::u16string* error = nullptr);
  // The same for a module linked into this program (tests).
  bool loadLinkedModule(std::u16string_view name, OvEntryPointFn entry, OvApiVersionFn version,
                        std::u16string* error = nullptr);
  // Sends the module the close messages of every document and its unload message, then frees it.
  bool unloadModule(std::u16string_view name, std::u16string* error = nullptr);
  std::vector<std::u16string> modules() const;

  // Opens a document, makes it active and sets it up for every loaded module.
  DocumentId openDocument(std::u16string_view name, std::u16string* error = nullptr);
  // A new drawing in a new document (Untitled1.pln, Untitled2.pln, ...), made active.
  DocumentId newDrawing();
  // Opens a drawing file (Windows or POSIX path) in a new document, made active;
  // kNoDocument with the reason, and nothing changed, when it cannot be read.
  DocumentId openDrawing(std::u16string_view path, std::u16string* error = nullptr);
  // Saves a document's drawing to its file, or under a new name (which it then takes).
  bool saveDocument(DocumentId id, std::u16string_view path = u"", std::u16string* error = nullptr);
  // Where commands read what the user types once their pending arguments are used up; by
  // default there is no user and such a command is cancelled.
  void setUserInput(std::function<bool(std::u16string_view prompt, std::u16string& line)> input);
  // A line typed at the host's prompt: a form (or !symbol) is evaluated, a word runs the host
  // command or the LISP command C:<word> of that name (the rest of the line is its first
  // input). The value is empty for a command.
  EvalOutcome commandLine(std::u16string_view line);
  // Makes the profile keys in the registry when they are missing (the program does it at
  // start), the current profile (CPROFILE), and switching it.
  void prepareProfiles();
  std::u16string profile() const;
  bool setProfile(std::u16string_view name, std::u16string* error = nullptr);
  bool activateDocument(DocumentId id);
  // Closes a document; not while its LISP is evaluating.
  bool closeDocument(DocumentId id, std::u16string* error = nullptr);
  DocumentId activeDocument() const;
  std::vector<DocumentId> documents() const;
  std::u16string documentName(DocumentId id) const;
  DocumentId findDocument(std::u16string_view name) const;

  // Evaluates LISP text at the top level of a document (queued expressions first); the
  // document is active while it evaluates.
  EvalOutcome eval(std::u16string_view text);
  EvalOutcome eval(DocumentId id, std::u16string_view text, std::u16string_view sourceName = u"");

  // What was printed on the command line (the last MiB of it), and clearing it.
  std::u16string output() const;
  void clearOutput();
  void setEcho(bool echo);

  // Test mode: documents opened from now on record where each form of a script stands, so
  // that a check names its file and line.
  void setTestMode(bool on);
  // The checks run since the last call, in order.
  std::vector<CheckOutcome> takeChecks();
  // The names bound in the active document (functions and variables) that begin with the
  // prefix, compared without case, in upper case and sorted: what Tab completes at the prompt.
  std::vector<std::u16string> completions(std::u16string_view prefix) const;

 private:
  std::unique_ptr<HostState> state_;
};

}  // namespace ovhost
