// The host's inner state, shared by the files that implement the module interface: loaded
// modules, open documents, the call in progress, the services and the output.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/database.h"
#include "input/input_state.h"
#include "interp.h"
#include "ov/db.h"
#include "ov/docman.h"
#include "ov/editor.h"
#include "ov/oved.h"
#include "ov/rx.h"
#include "ovhost/host.h"
#include "selection_sets.h"
#include "sysvars.h"

namespace ovhost {

struct HostState;
class Document;

struct LoadedModule {
  std::u16string name;
  HMODULE library = nullptr;  // null for a module linked into the program
  OvEntryPointFn entry = nullptr;
  OvApiVersionFn version = nullptr;
  bool unlocked = false;  // ovrxUnlockApplication: the host may unload it before it ends
  bool documentAware = false;
  // Calls into the module's code now on the stack (messages and handlers): while there are
  // any, the module cannot be unloaded, since its code would return into freed memory.
  int activeCalls = 0;
};

// A module's LISP function in one document: what the interpreter calls.
class ExternalFunctionImpl final : public lisp::ExternalFunction {
 public:
  ExternalFunctionImpl(HostState& host, LoadedModule& module, int code, std::u16string name)
      : host_(host), module_(module), code_(code), name_(std::move(name)) {}
  lisp::Value call(lisp::Interp& interp, std::span<const lisp::Value> args) override;
  const std::u16string& name() const override { return name_; }

  LoadedModule& module() const noexcept { return module_; }
  int code() const noexcept { return code_; }
  OvFuncHandler handler = nullptr;
  bool defined = true;  // false once undefined; a value still held calls nothing

 private:
  HostState& host_;
  LoadedModule& module_;
  int code_;
  std::u16string name_;
};

class Document final : public OvDocument, public lisp::InterpHost {
 public:
  // A document of a new drawing, or of the drawing given (read from its file).
  Document(HostState& host, DocumentId id, std::u16string name,
           std::unique_ptr<db::Drawing> drawing = nullptr);
  ~Document() override;

  // OvDocument: the drawing's file in Windows form, or its name while it has none.
  const WCHAR* fileName() const override {
    return windowsPath_.empty() ? name_.c_str() : windowsPath_.c_str();
  }
  OvDbDatabase* database() const override { return drawing_.get(); }

  // lisp::InterpHost
  void write(std::u16string_view text) override;
  bool getSysvar(std::u16string_view name, lisp::Value& value) override;
  std::u16string setSysvar(std::u16string_view name, const lisp::Value& value) override;
  void beforeTopLevel(lisp::Interp& interp) override;
  void lispWillStart(std::u16string_view firstLine) override;
  void lispEnded() override;
  void lispCancelled() override;

  DocumentId id() const noexcept { return id_; }
  const std::u16string& name() const noexcept { return name_; }
  lisp::Interp& interp() noexcept { return *interp_; }
  // The header variables live in the drawing, so that they travel with its file.
  SysvarStore& drawingVariables() noexcept { return drawing_->header(); }
  db::Drawing& drawing() noexcept { return *drawing_; }

  // The drawing's file: its POSIX path and its Windows form, empty while it has none. Saving
  // under a new name renames the document.
  const std::string& path() const noexcept { return path_; }
  void setFile(std::string posixPath, std::u16string windowsPath, std::u16string name);
  // Whether the drawing changed since it was opened or last saved.
  bool modified() const noexcept { return drawing_->changes() != savedChanges_; }
  void markSaved() noexcept { savedChanges_ = drawing_->changes(); }
  // The file the drawing was read from, as it was then: saved without a change since, the
  // drawing is written as those same bytes, whatever program laid the file out.
  struct SourceFile {
    std::string path;
    std::size_t size = 0;
    std::size_t digest = 0;
  };
  std::optional<SourceFile> openedFrom;
  // CLOSE asked from the document's own LISP: it closes once that LISP has ended.
  bool closeRequested = false;
  // The view that ZOOM sets, in world units: its centre and its height (VIEWCTR, VIEWSIZE).
  OvGePoint3d viewCenter{0, 0, 0};
  double viewHeight = 10;

  std::deque<std::u16string> queued;
  // Definitions by module and code.
  std::map<std::pair<const LoadedModule*, int>, std::shared_ptr<ExternalFunctionImpl>> functions;
  int evaluating = 0;  // depth of LISP evaluation running in this document
  SelectionSets selections;

  void removeDefinitionsOf(const LoadedModule* module);

 private:
  HostState& host_;
  DocumentId id_;
  std::u16string name_;
  std::unique_ptr<db::Drawing> drawing_;
  std::string path_;
  std::u16string windowsPath_;
  std::uint64_t savedChanges_ = 0;
  bool draining_ = false;
  std::unique_ptr<lisp::Interp> interp_;
};

// The call of a module function in progress.
struct CallFrame {
  resbuf* args = nullptr;
  lisp::Interp* interp = nullptr;
  lisp::Value result;
  bool hasResult = false;
};

class EditorService final : public OvEditor {
 public:
  explicit EditorService(HostState& host) : host_(host) {}
  void attachReactor(OvEditorReactor* reactor) override;
  void detachReactor(OvEditorReactor* reactor) override;
  // Each attached reactor, on a copy of the list: a reactor may detach itself meanwhile.
  template <class F>
  void notify(F&& f) {
    const auto copy = reactors_;
    for (const auto& entry : copy) {
      if (isAttached(entry.reactor)) f(*entry.reactor);
    }
  }
  bool isAttached(const OvEditorReactor* reactor) const;
  void detachAllOf(const LoadedModule* module);
  // How many reactors a module has attached.
  std::size_t countOf(const LoadedModule* module) const;
  // The module of each attached reactor, in the order they came (null: the host's own).
  std::vector<const LoadedModule*> owners() const;

 private:
  struct Entry {
    OvEditorReactor* reactor;
    const LoadedModule* owner;
  };
  HostState& host_;
  std::vector<Entry> reactors_;
};

class DocManager final : public OvDocManager {
 public:
  explicit DocManager(HostState& host) : host_(host) {}
  OvDocument* activeDocument() const override;
  int documentCount() const override;

 private:
  HostState& host_;
};

class ServiceRegistry final : public OvRxServiceRegistry {
 public:
  explicit ServiceRegistry(HostState& host) : host_(host) {}
  OvRxObject* lookUpService(const WCHAR* serviceName) const override;

 private:
  HostState& host_;
};

class AppServices final : public OvDbHostApplicationServices {
 public:
  explicit AppServices(HostState& host) : host_(host) {}
  const WCHAR* machineProductRootKey() const override;
  const WCHAR* userProductRootKey() const override;
  OvDbDatabase* currentDatabase() const override;

 private:
  HostState& host_;
};

struct HostState {
  explicit HostState(HostOptions o);

  HostOptions options;
  Host* owner = nullptr;
  bool closing = false;  // the host is ending: every module goes, locked or not
  std::vector<std::unique_ptr<LoadedModule>> modules;
  std::vector<std::unique_ptr<Document>> documents;
  Document* active = nullptr;
  // The module whose code is running (an entry-point message or a handler), for the calls
  // that act on behalf of a module.
  LoadedModule* currentModule = nullptr;
  std::vector<CallFrame*> calls;
  SysvarStore sessionVars;
  EditorService editor;
  DocManager docManager;
  ServiceRegistry registry;
  AppServices appServices;
  std::u16string output;
  DocumentId nextDocumentId = 1;
  // Names whose definition the host refuses (tests: a row that cannot be defined).
  std::vector<std::u16string> refusedDefinitions;
  // Attaching an editor reactor runs out of memory (tests: a module whose start fails).
  bool reactorsOutOfMemory = false;
  // The commands running, outermost first: CMDNAMES joins them with an apostrophe.
  std::vector<std::u16string> commands;
  // The window-message filters that modules registered, in the order they came
  // (message_filters.cpp).
  struct MessageFilter {
    OvWinMsgFilter filter;
    const LoadedModule* owner;
  };
  std::vector<MessageFilter> messageFilters;
  // The number of the last new drawing's name (Untitled<n>.pln).
  int untitled = 0;
  // The document that a command of a running LISP opened: it becomes active when that LISP
  // ends, as the document for the user's next input.
  DocumentId activateAfterLisp = kNoDocument;
  // The pending initget, the last typed text and the last drag (input/).
  input::InputState input;

  // Test mode (Host::setTestMode), the checks run so far, and the text a check that reads
  // what was printed is collecting (null: none).
  bool testMode = false;
  std::vector<CheckOutcome> checks;
  std::u16string* capture = nullptr;

  Document* find(DocumentId id) const;
  LoadedModule* findModule(std::u16string_view name) const;
  void print(std::u16string_view text);
  // Sends a lifecycle message with the module current; answers its result.
  std::int32_t send(LoadedModule& module, std::int32_t message);
};

// The process's host state; null when no host exists.
HostState* hostState() noexcept;

// Runs f with a document active (and the previous one back afterwards).
class ActiveDocumentScope {
 public:
  ActiveDocumentScope(HostState& host, Document* doc) : host_(host), previous_(host.active) {
    host.active = doc;
  }
  ~ActiveDocumentScope() {
    if (!previous_) return;
    // A document closed meanwhile is not made active again.
    for (const auto& d : host_.documents) {
      if (d.get() == previous_) {
        host_.active = previous_;
        return;
      }
    }
    host_.active = host_.documents.empty() ? nullptr : host_.documents.back().get();
  }
  ActiveDocumentScope(const ActiveDocumentScope&) = delete;
  ActiveDocumentScope& operator=(const ActiveDocumentScope&) = delete;

 private:
  HostState& host_;
  Document* previous_;
};

// Counts a document's LISP as running for the scope's life (closing waits for it).
class EvaluatingScope {
 public:
  explicit EvaluatingScope(Document& doc) : doc_(doc) { ++doc_.evaluating; }
  ~EvaluatingScope() { --doc_.evaluating; }
  EvaluatingScope(const EvaluatingScope&) = delete;
  EvaluatingScope& operator=(const EvaluatingScope&) = delete;

 private:
  Document& doc_;
};

// A system variable of a document (null: none open) or the session; false when unknown.
bool readSysvar(HostState& host, Document* doc, std::u16string_view name, SysvarValue& value);
// Sets one; an empty answer on success, else the reason it was refused.
std::u16string writeSysvar(HostState& host, Document* doc, std::u16string_view name,
                           SysvarValue value);

// Evaluates text at the top level of a document, which is active meanwhile.
EvalOutcome evalInDocument(HostState& host, Document& doc, std::u16string_view text,
                           std::u16string_view sourceName);

// Registers the host's own LISP functions (ovhost:...) in a document's interpreter.
void registerHostBuiltins(lisp::Interp& interp, HostState& host);

// Puts a new document in the host, active, and sets it up for every loaded module.
DocumentId addDocument(HostState& host, std::unique_ptr<Document> doc);
// The next free name of a new drawing: Untitled1.pln, Untitled2.pln, ...
std::u16string nextUntitledName(HostState& host);

// Drawing files of documents (document_files.cpp). The POSIX path of a drawing named by a
// user, in Windows or POSIX form, relative to the current folder; ".pln" is added to a name
// without an extension (when opening, only if the name as given is no file). False with why.
bool resolveDrawingPath(std::u16string_view name, bool opening, std::string& posixPath,
                        std::u16string& why);
// Opens a drawing file in a new document; kNoDocument with why, and nothing changed.
DocumentId openDrawingDocument(HostState& host, std::u16string_view name, std::u16string& why);
// Saves the document's drawing to a file, telling the editor reactors before (beginSave)
// and after (saveComplete, or abortSave when it failed); the document takes the file's name.
bool saveDocument(HostState& host, Document& doc, const std::string& posixPath,
                  std::u16string& why);

// Host commands (commands.cpp). The inputs of a running command: the pending arguments of
// the `command` call first, then the user.
class CommandInput {
 public:
  CommandInput(HostState& host, std::deque<std::u16string>* pending)
      : host_(host), pending_(pending) {}
  // The next input, an empty text for Enter; false when there is none (the command is
  // cancelled). A pending PAUSE asks the user, through the host's input; the keywords are
  // what the prompt offers the user. An input such as 'ZOOM runs that transparent command
  // first, and the prompt is asked again.
  bool next(std::u16string_view prompt, std::u16string& text,
            const std::vector<std::u16string>& keywords = {});
  // The pending arguments of `command` that are left; null at the prompt.
  std::deque<std::u16string>* pending() const noexcept { return pending_; }
  // The user cancelled the command (or no input could be had): "*Cancel*" is said once.
  void cancel();
  bool cancelled() const noexcept { return cancelled_; }
  // Whether an input names a command to run inside the one that asks ('ZOOM); running it.
  bool isTransparentCall(std::u16string_view text) const;
  void runTransparent(std::u16string_view text, bool typedByUser);

 private:
  HostState& host_;
  std::deque<std::u16string>* pending_;
  bool cancelled_ = false;
};

// The value of PAUSE: as a `command` argument it leaves that input to the user.
inline constexpr char16_t kPause[] = u"\\";

// Runs a host command (NEW, OPEN, SAVE, SAVEAS, CLOSE, LINE, CIRCLE, ZOOM) on the active
// document; false when there is no such command. CMDNAMES names it while it runs.
bool runHostCommand(HostState& host, std::u16string_view name, CommandInput& input);
// Registers `command` in a document's interpreter.
void registerCommandBuiltins(lisp::Interp& interp, HostState& host);

// Keys and help (message_filters.cpp, help/). A key pressed while the host waits for input
// goes to the window-message filters as WM_KEYDOWN first; true when a filter took it, or
// when it was F1, which no filter took and which opened the host's help on the current
// command.
bool keyPressed(HostState& host, int virtualKey);
// Takes away the filters a module left registered; answers how many there were.
std::size_t removeFiltersOf(HostState& host, const LoadedModule* module);
// Opens help at a topic: a help file (HTML, text or Markdown), or the host's own help when
// the file is empty. What cannot be shown is said on the command line; false then.
bool openHelp(HostState& host, std::u16string_view file, std::u16string_view topic, int command);

// Profiles (profiles.cpp): the current profile's name as the registry holds it, and
// switching it (the keys of the profile are made).
std::u16string currentProfile();
bool switchProfile(std::u16string_view name, std::u16string& why);
// Makes the profile keys that the host keeps when they are missing.
void ensureProfileKeys();

}  // namespace ovhost
