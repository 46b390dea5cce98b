// The host: documents, modules and their lifecycle, the command line's output.
#include "ovhost/host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "host_state.h"
#include "ovwin/desktop.h"
#include "ovwin/module.h"
#include "ovwin/text.h"
#include "ovwin/user_break.h"

namespace ovhost {

namespace {

// Owns the open documents and the loaded modules and tells each about the other. A module is
// checked by handshake, started, then told of the documents already open; a new document is
// announced to the modules already loaded, and closing or unloading sends the matching messages
// before anything is destroyed. These messages go through HostState::send, which records whose
// code is running, and a module or document whose code is running is not removed. This pointer
// does not own the state: Host's constructor sets it and its destructor clears it last, after the
// modules are gone.
HostState* theHost = nullptr;

// Counted in UTF-16 units, not bytes.
constexpr std::size_t kOutputKept = 1 << 20;

// The version handshake of rx.h, from the host's side.
bool handshake(OvApiVersionFn version, std::u16string& why) {
  std::random_device random;
  std::uint32_t seed = 0;
  std::uint32_t challenge = 0;
  // Zero is kept for the call that ends the exchange, so neither random number may be zero.
  while (seed == 0)
    seed = random();
  while (challenge == 0)
    challenge = random();
  const std::uint32_t answered = version(seed);
  if (answered != kOvHostApiVersion) {
    // The exchange is ended with zero on this path too, as it is after a full handshake.
    version(0);
    why = u"the module is built for another version of the host interface";
    return false;
  }
  // The second answer must depend on both numbers: the seed mixed with the version, then XORed
  // with the challenge. The closing call with zero has to repeat that answer, so a function that
  // just returns the version number fails here.
  const std::uint32_t expected = ovrxHandshakeMix(seed, kOvHostApiVersion) ^ challenge;
  const std::uint32_t second = version(challenge);
  const std::uint32_t last = version(0);
  if (second != expected || last != expected) {
    why = u"the module failed the version handshake";
    return false;
  }
  return true;
}

// The host's message loop sees each key pressed at its input before the input does.
bool keyHook(int virtualKey) {
  try {
    HostState* h = theHost;
    return h && keyPressed(*h, virtualKey);
  } catch (...) {
    // An exception must not travel into the desktop's message loop; the key then counts as not
    // taken and goes on to the input.
    return false;
  }
}

}  // namespace

HostState::HostState(HostOptions o)
    : options(o), editor(*this), docManager(*this), registry(*this), appServices(*this) {}

HostState* hostState() noexcept {
  return theHost;
}

// The pointer is borrowed from the documents list and dangles once that document is closed; keep
// the id where a close may come between.
Document* HostState::find(DocumentId id) const {
  for (const auto& d : documents) {
    if (d->id() == id) return d.get();
  }
  return nullptr;
}

LoadedModule* HostState::findModule(std::u16string_view name) const {
  for (const auto& m : modules) {
    if (ovwin::equalNoCase(m->name, name)) return m.get();
  }
  return nullptr;
}

void HostState::print(std::u16string_view text) {
  output.append(text);
  if (capture) capture->append(text);
  // Trimming waits until the text passes twice the limit and then cuts it to the newest 1,048,576
  // units, so the erase, which moves the whole remainder, does not happen at every print.
  if (output.size() > 2 * kOutputKept) output.erase(0, output.size() - kOutputKept);
  if (options.echo) {
    // Through the desktop, so that the terminal's status lines stay in place around it.
    const std::string utf8 = ovwin::toUtf8(text);
    ovwin::desktop::writeOutput(utf8);
    if (utf8.find('\n') != std::string::npos) std::fflush(stdout);
  }
}

// Calls may nest: when module A's entry code causes a message to B, currentModule goes A, B, then
// A again, because the previous value is put back. activeCalls stays above zero while the module
// is on the stack, which is what makes unloadModule refuse it.
std::int32_t HostState::send(LoadedModule& module, std::int32_t message) {
  LoadedModule* previous = currentModule;
  currentModule = &module;
  ++module.activeCalls;
  const std::int32_t result = module.entry(message, &module);
  --module.activeCalls;
  currentModule = previous;
  return result;
}

Host::Host(HostOptions options) : state_(std::make_unique<HostState>(options)) {
  state_->owner = this;
  theHost = state_.get();
  ovwin::desktop::setKeyHook(keyHook);
}

Host::~Host() {
  // Lets unloadModule remove modules that never allowed their unloading.
  state_->closing = true;
  // Documents close first, so each module sees every document's close message.
  while (!state_->documents.empty())
    closeDocument(state_->documents.back()->id());
  while (!state_->modules.empty())
    unloadModule(state_->modules.back()->name);
  // The status bar ends with the host; a terminal gets its status line back.
  ovwin::desktop::hideMeter();
  std::fflush(stdout);
  ovwin::desktop::setKeyHook(nullptr);
  // Cleared only now because the close and unload messages above run module code that may still
  // ask for the host.
  theHost = nullptr;
}

Host* Host::current() noexcept {
  return theHost ? theHost->owner : nullptr;
}

namespace {

bool startModule(HostState& h, std::unique_ptr<LoadedModule> module, std::u16string* error) {
  std::u16string why;
  if (!handshake(module->version, why)) {
    if (error) *error = why;
    if (module->library) FreeLibrary(module->library);
    return false;
  }
  LoadedModule& m = *module;
  // Listed before its first message, so that lookups made during its start already find it. The
  // reference m stays valid, since the list holds pointers and the module itself does not move.
  h.modules.push_back(std::move(module));
  if (h.send(m, kEntryInitModule) != kEntryOk) {
    // A module may have attached reactors before it refused; they must go before the library that
    // holds their code is freed.
    h.editor.detachAllOf(&m);
    if (m.library) FreeLibrary(m.library);
    h.modules.pop_back();
    if (error) *error = u"the module refused to start";
    return false;
  }
  // Documents opened earlier are announced now; later ones are announced by addDocument.
  for (const auto& doc : h.documents) {
    ActiveDocumentScope active(h, doc.get());
    h.send(m, kEntryLoadDocument);
  }
  return true;
}

}  // namespace

bool Host::loadModule(std::u16string_view name, std::u16string* error) {
  HostState& h = *state_;
  if (h.findModule(name)) {
    if (error) *error = u"the module is already loaded";
    return false;
  }
  // LoadLibraryW needs a terminated string, which a view does not promise.
  const std::u16string fileName(name);
  HMODULE library = LoadLibraryW(fileName.c_str());
  if (!library) {
    if (error) *error = u"the module file cannot be found or loaded";
    return false;
  }
  auto module = std::make_unique<LoadedModule>();
  module->name = fileName;
  module->library = library;
  module->entry = reinterpret_cast<OvEntryPointFn>(GetProcAddress(library, "ovrxEntryPoint"));
  module->version = reinterpret_cast<OvApiVersionFn>(GetProcAddress(library, "ovrxGetApiVersion"));
  if (!module->entry || !module->version) {
    FreeLibrary(library);
    if (error) *error = u"the file is not a module: it lacks its entry points";
    return false;
  }
  // From here startModule owns the library handle and frees it on failure.
  return startModule(h, std::move(module), error);
}

// For entry points already present in the program: library stays null, so no FreeLibrary follows,
// and the rest runs as for a loaded file.
bool Host::loadLinkedModule(std::u16string_view name, OvEntryPointFn entry, OvApiVersionFn version,
                            std::u16string* error) {
  HostState& h = *state_;
  if (h.findModule(name) || !entry || !version) {
    if (error) *error = u"the module is already loaded or has no entry points";
    return false;
  }
  auto module = std::make_unique<LoadedModule>();
  module->name = std::u16string(name);
  module->entry = entry;
  module->version = version;
  return startModule(h, std::move(module), error);
}

bool Host::unloadModule(std::u16string_view name, std::u16string* error) {
  HostState& h = *state_;
  LoadedModule* m = h.findModule(name);
  if (!m) {
    if (error) *error = u"no such module is loaded";
    return false;
  }
  if (!m->unlocked && !h.closing) {
    if (error) *error = u"the module has not allowed the host to unload it";
    return false;
  }
  if (m->activeCalls > 0) {
    if (error) *error = u"the module's own code is running";
    return false;
  }
  // Mirrors the start: the module lets go of each document first, with that document active, and
  // then ends itself.
  for (const auto& doc : h.documents) {
    ActiveDocumentScope active(h, doc.get());
    h.send(*m, kEntryUnloadDocument);
  }
  h.send(*m, kEntryUnloadModule);
  // Whatever the module left behind must not reach code that is about to go away; a module
  // that leaves reactors or filters in place is told so, since it would be called after
  // its unload in a host that trusted it.
  for (const auto& doc : h.documents)
    doc->removeDefinitionsOf(m);
  // Counted before detaching, as nothing is left to count afterwards.
  const std::size_t reactors = h.editor.countOf(m);
  const std::size_t filters = removeFiltersOf(h, m);
  h.editor.detachAllOf(m);
  if (reactors + filters > 0) {
    h.print(u"\n; the module " + m->name + u" left " + ovwin::fromUtf8(std::to_string(reactors)) +
            u" editor reactor(s) and " + ovwin::fromUtf8(std::to_string(filters)) +
            u" message filter(s) in place at its unload; the host removed them\n");
  }
  // Erasing destroys the LoadedModule, so the handle is copied out first; the library goes last
  // because the record's function pointers lead into it.
  HMODULE library = m->library;
  std::erase_if(h.modules, [&](const auto& p) { return p.get() == m; });
  if (library) FreeLibrary(library);
  return true;
}

std::vector<std::u16string> Host::modules() const {
  std::vector<std::u16string> names;
  for (const auto& m : state_->modules)
    names.push_back(m->name);
  return names;
}

DocumentId addDocument(HostState& h, std::unique_ptr<Document> doc) {
  Document* raw = doc.get();
  h.documents.push_back(std::move(doc));
  // Active before the messages go out, so that modules find the new document as the current one;
  // set again afterwards in case a module's handler switched documents.
  h.active = raw;
  for (const auto& m : h.modules)
    h.send(*m, kEntryLoadDocument);
  h.active = raw;
  return raw->id();
}

std::u16string nextUntitledName(HostState& h) {
  for (;;) {
    // The counter only rises, so a closed drawing's name is not handed out again. Names in use are
    // skipped: with the counter at 0 and Untitled1.pln open, the result is Untitled2.pln.
    const std::u16string name =
        u"Untitled" + ovwin::fromUtf8(std::to_string(++h.untitled)) + u".pln";
    if (!h.owner || h.owner->findDocument(name) == kNoDocument) return name;
  }
}

DocumentId Host::openDocument(std::u16string_view name, std::u16string* error) {
  HostState& h = *state_;
  if (name.empty() || findDocument(name) != kNoDocument) {
    if (error)
      *error = name.empty() ? u"a document needs a name" : u"that document is open already";
    return kNoDocument;
  }
  return addDocument(h, std::make_unique<Document>(h, h.nextDocumentId++, std::u16string(name)));
}

DocumentId Host::newDrawing() {
  HostState& h = *state_;
  return addDocument(h, std::make_unique<Document>(h, h.nextDocumentId++, nextUntitledName(h)));
}

DocumentId Host::openDrawing(std::u16string_view path, std::u16string* error) {
  std::u16string why;
  const DocumentId id = openDrawingDocument(*state_, path, why);
  if (id == kNoDocument && error) *error = why;
  return id;
}

bool Host::saveDocument(DocumentId id, std::u16string_view path, std::u16string* error) {
  HostState& h = *state_;
  Document* doc = h.find(id);
  std::u16string why;
  std::string posix;
  bool ok = false;
  if (!doc) {
    why = u"no such document";
  } else if (path.empty() && doc->path().empty()) {
    why = u"the drawing has no file yet: give it a name";
  } else if (path.empty()) {
    // An empty path means the drawing's own file. The qualifier is needed because the member of
    // the same name would otherwise hide the free function.
    ok = ovhost::saveDocument(h, *doc, doc->path(), why);
  } else if (resolveDrawingPath(path, false, posix, why)) {
    ok = ovhost::saveDocument(h, *doc, posix, why);
  }
  if (!ok && error) *error = why;
  return ok;
}

bool Host::activateDocument(DocumentId id) {
  Document* doc = state_->find(id);
  if (!doc) return false;
  state_->active = doc;
  return true;
}

bool Host::closeDocument(DocumentId id, std::u16string* error) {
  HostState& h = *state_;
  Document* doc = h.find(id);
  if (!doc) {
    if (error) *error = u"no such document";
    return false;
  }
  // The running evaluation still uses this document's interpreter; evalInDocument carries out a
  // requested close once it has ended.
  if (doc->evaluating > 0) {
    if (error) *error = u"the document's LISP is running";
    return false;
  }
  {
    ActiveDocumentScope active(h, doc);
    for (const auto& m : h.modules)
      h.send(*m, kEntryUnloadDocument);
  }
  const bool wasActive = h.active == doc;
  // The document is taken out of the list and destroyed only at the end, when neither the list nor
  // h.active leads to it any more.
  std::unique_ptr<Document> closing;
  for (auto& d : h.documents) {
    if (d.get() == doc) closing = std::move(d);
  }
  std::erase(h.documents, nullptr);
  if (wasActive || h.active == doc)
    h.active = h.documents.empty() ? nullptr : h.documents.back().get();
  closing.reset();
  return true;
}

DocumentId Host::activeDocument() const {
  return state_->active ? state_->active->id() : kNoDocument;
}

std::vector<DocumentId> Host::documents() const {
  std::vector<DocumentId> ids;
  for (const auto& d : state_->documents)
    ids.push_back(d->id());
  return ids;
}

std::u16string Host::documentName(DocumentId id) const {
  Document* doc = state_->find(id);
  return doc ? doc->name() : std::u16string();
}

DocumentId Host::findDocument(std::u16string_view name) const {
  for (const auto& d : state_->documents) {
    if (ovwin::equalNoCase(d->name(), name)) return d->id();
  }
  return kNoDocument;
}

EvalOutcome Host::eval(std::u16string_view text) {
  return eval(activeDocument(), text);
}

EvalOutcome evalInDocument(HostState& h, Document& doc, std::u16string_view text,
                           std::u16string_view sourceName) {
  EvalOutcome out;
  {
    ActiveDocumentScope active(h, &doc);
    lisp::EvalResult r;
    {
      EvaluatingScope running(doc);
      // Ctrl+C while LISP runs is the user's break, not the end of the host.
      const ovwin::UserBreakSignal interrupts;
      r = doc.interp().evalText(text, sourceName);
    }
    out.ok = r.ok;
    if (r.ok) {
      // Printed while the document still exists, as the close below destroys its interpreter.
      out.value = doc.interp().print(r.value, true);
    } else {
      out.error = std::move(r.error);
      out.errorLine = r.errorLine;
    }
  }
  // A nested evaluation leaves the requests to the outermost one, whose LISP is still running in
  // this document.
  if (doc.evaluating > 0) return out;
  // What the LISP's commands asked for takes effect now that it has ended.
  const DocumentId activate = h.activateAfterLisp;
  h.activateAfterLisp = kNoDocument;
  // Close comes first: it picks a fallback document, which an explicit request to activate then
  // overrides. If the requested document is gone, its id finds nothing and the fallback stays.
  if (doc.closeRequested) h.owner->closeDocument(doc.id());
  if (activate != kNoDocument) h.owner->activateDocument(activate);
  return out;
}

EvalOutcome Host::eval(DocumentId id, std::u16string_view text, std::u16string_view sourceName) {
  Document* doc = state_->find(id);
  if (!doc) return {false, {}, u"no such document"};
  return evalInDocument(*state_, *doc, text, sourceName);
}

std::u16string Host::output() const {
  const std::u16string& o = state_->output;
  // The buffer may hold up to twice the limit between trims; callers get at most the newest part.
  return o.size() > kOutputKept ? o.substr(o.size() - kOutputKept) : o;
}

void Host::clearOutput() {
  state_->output.clear();
}

void Host::setEcho(bool echo) {
  state_->options.echo = echo;
}

void Host::setTestMode(bool on) {
  state_->testMode = on;
}

std::vector<CheckOutcome> Host::takeChecks() {
  // Hands the outcomes over and leaves an empty list, so a second call does not report them again.
  return std::exchange(state_->checks, {});
}

std::vector<std::u16string> Host::completions(std::u16string_view prefix) const {
  const Document* doc = state_->active;
  if (!doc) return {};
  return const_cast<Document*>(doc)->interp().boundNames(prefix);
}

}  // namespace ovhost
