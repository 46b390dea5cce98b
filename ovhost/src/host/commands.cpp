// The host's command loop: the commands NEW, OPEN, SAVE, SAVEAS and CLOSE, the LISP
// function `command` that runs them, and the line typed at the prompt. A command reads its
// inputs from the pending arguments of `command` first and then from the user through the
// host's input, so a script can answer every prompt and a user at the prompt is asked;
// CMDNAMES names the commands running, joined with an apostrophe.
#include <deque>

#include "commands/drawing_commands.h"
#include "host_state.h"
#include "input/prompting.h"
#include "ovhost/host.h"
#include "ovwin/text.h"
#include "svg/svg_writer.h"

namespace ovhost {

namespace {

using CommandFn = bool (*)(HostState& h, CommandInput& in);

struct HostCommand {
  const char16_t* name;
  CommandFn run;
  // It may run inside another command that waits for input ('ZOOM), which then goes on.
  bool transparent = false;
};

void say(HostState& h, std::u16string_view text) {
  h.print(u"\n");
  h.print(text);
  h.print(u"\n");
}

// Saves the active document under a name it asks for; the default is its own file, or its
// name in the current folder.
bool saveAs(HostState& h, Document& doc, CommandInput& in) {
  const std::u16string defaultName =
      doc.path().empty() ? doc.name() : std::u16string(doc.fileName());
  std::u16string name;
  if (!in.next(u"Save drawing as <" + defaultName + u">: ", name)) return false;
  if (name.empty()) name = defaultName;
  std::string path;
  std::u16string why;
  if (!resolveDrawingPath(name, false, path, why) || !saveDocument(h, doc, path, why)) {
    say(h, why);
    return false;
  }
  return true;
}

Document* activeOrSay(HostState& h) {
  if (!h.active) say(h, u"No drawing is open.");
  return h.active;
}

bool cmdNew(HostState& h, CommandInput&) {
  Document* caller = h.active;
  const DocumentId id = h.owner->newDrawing();
  // A LISP that runs the command goes on in its own document; the new one is the user's next.
  if (caller && caller->evaluating > 0) {
    h.active = caller;
    h.activateAfterLisp = id;
  }
  return true;
}

bool cmdOpen(HostState& h, CommandInput& in) {
  std::u16string name;
  if (!in.next(u"Drawing to open: ", name)) return false;
  if (name.empty()) return false;
  Document* caller = h.active;
  std::u16string why;
  const DocumentId id = openDrawingDocument(h, name, why);
  if (id == kNoDocument) {
    if (caller) h.active = caller;
    say(h, why);
    return false;
  }
  if (caller && caller->evaluating > 0) {
    h.active = caller;
    h.activateAfterLisp = id;
  }
  return true;
}

bool cmdSave(HostState& h, CommandInput& in) {
  Document* doc = activeOrSay(h);
  if (!doc) return false;
  if (doc->path().empty()) return saveAs(h, *doc, in);
  std::u16string why;
  if (!saveDocument(h, *doc, doc->path(), why)) {
    say(h, why);
    return false;
  }
  return true;
}

bool cmdSaveAs(HostState& h, CommandInput& in) {
  Document* doc = activeOrSay(h);
  return doc && saveAs(h, *doc, in);
}

bool cmdClose(HostState& h, CommandInput& in) {
  Document* doc = activeOrSay(h);
  if (!doc) return false;
  if (doc->modified()) {
    std::u16string answer;
    if (!in.next(u"Save changes to " + doc->name() + u"? [Yes/No] <Yes>: ", answer,
                 {u"Yes", u"No"}))
      return false;
    if (answer.empty() || ovwin::equalNoCase(answer, u"Y") || ovwin::equalNoCase(answer, u"YES")) {
      if (!cmdSave(h, in)) return false;
    } else if (!ovwin::equalNoCase(answer, u"N") && !ovwin::equalNoCase(answer, u"NO")) {
      say(h, u"Answer Yes or No.");
      return false;
    }
  }
  // The document's own LISP is running: it closes when that LISP ends.
  if (doc->evaluating > 0) {
    doc->closeRequested = true;
    return true;
  }
  std::u16string why;
  if (!h.owner->closeDocument(doc->id(), &why)) {
    say(h, why);
    return false;
  }
  return true;
}

constexpr HostCommand kCommands[] = {
    {u"NEW", cmdNew},       {u"OPEN", cmdOpen},         {u"SAVE", cmdSave},
    {u"SAVEAS", cmdSaveAs}, {u"CLOSE", cmdClose},       {u"SVGOUT", svgOutCommand},
    {u"LINE", lineCommand}, {u"CIRCLE", circleCommand}, {u"ZOOM", zoomCommand, true},
};

const HostCommand* findCommand(std::u16string_view name) {
  // A leading "_" or "." (the forms scripts use for the command's own name) is allowed, and
  // so is the apostrophe of a transparent command typed at the prompt.
  while (!name.empty() && (name.front() == u'_' || name.front() == u'.' || name.front() == u'\''))
    name.remove_prefix(1);
  for (const HostCommand& c : kCommands) {
    if (ovwin::equalNoCase(c.name, name)) return &c;
  }
  return nullptr;
}

// Keeps a command's name in CMDNAMES while it runs and tells the editor reactors.
class CommandScope {
 public:
  CommandScope(HostState& h, std::u16string name) : h_(h), name_(std::move(name)) {
    h_.commands.push_back(name_);
    h_.editor.notify([&](OvEditorReactor& r) { r.commandWillStart(name_.c_str()); });
  }
  ~CommandScope() {
    h_.editor.notify([&](OvEditorReactor& r) {
      if (ended_) {
        r.commandEnded(name_.c_str());
      } else {
        r.commandCancelled(name_.c_str());
      }
    });
    h_.commands.pop_back();
  }
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
  void ended() { ended_ = true; }

 private:
  HostState& h_;
  std::u16string name_;
  bool ended_ = false;
};

// A `command` argument as the text a user would type.
bool argumentText(lisp::Interp& interp, const lisp::Value& v, std::u16string& out) {
  switch (v.type()) {
    case lisp::Type::Str:
      out = lisp::stringOf(v).str();
      return true;
    case lisp::Type::Int:
    case lisp::Type::Real:
      out = interp.print(v, false);
      return true;
    case lisp::Type::Cons: {
      // A point: its coordinates joined with commas.
      out.clear();
      for (lisp::Value p = v; p.isCons(); p = p.cdr()) {
        if (!p.car().isNumber()) return false;
        if (!out.empty()) out += u",";
        out += interp.print(p.car(), false);
      }
      return true;
    }
    default:
      return false;
  }
}

lisp::Value command(lisp::Interp& interp, std::span<const lisp::Value> args, void* context) {
  HostState& h = *static_cast<HostState*>(context);
  std::deque<std::u16string> pending;
  for (const lisp::Value& v : args) {
    std::u16string text;
    if (!argumentText(interp, v, text)) interp.badArgument(u"command argument", v);
    pending.push_back(std::move(text));
  }
  // Each command takes what it needs; what is left starts the next command.
  while (!pending.empty()) {
    const std::u16string name = std::move(pending.front());
    pending.pop_front();
    if (name.empty()) continue;
    CommandInput input(h, &pending);
    if (!runHostCommand(h, name, input)) {
      say(h, u"Unknown command \"" + name + u"\".");
      break;
    }
    // A user who cancels a command that LISP started cancels that LISP too.
    if (input.cancelled()) interp.raise(u"Function cancelled");
  }
  return lisp::Value();
}

}  // namespace

namespace {

// A text from the user at a command's prompt, through the host's input (the desktop
// driver, as for every other prompt, so that its keys reach the message filters first): a
// text typed, Enter as the empty text, a keyword that the prompt offers; false for a
// cancel. A pick is no text, so it is refused and the prompt waits on.
bool askText(HostState& h, std::u16string_view prompt, const std::vector<std::u16string>& keywords,
             std::u16string& text) {
  input::InitGet initget;
  initget.flags = input::kArbitrary;
  initget.keywords = keywords;
  const input::Answer a =
      input::ask(h, initget, std::u16string(prompt), [](const input::Event& e) -> input::Decision {
        if (e.kind == input::Event::Kind::Pick) return {std::nullopt, u"A text is needed."};
        return {};  // a cursor move: the prompt waits on; a text: taken as it is
      });
  switch (a.kind) {
    case input::Answer::Kind::Text:
    case input::Answer::Kind::Keyword:
      text = a.text;
      return true;
    case input::Answer::Kind::None:
      text.clear();
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CommandInput::next(std::u16string_view prompt, std::u16string& text,
                        const std::vector<std::u16string>& keywords) {
  for (;;) {
    bool given = false;
    if (pending_ && !pending_->empty()) {
      text = std::move(pending_->front());
      pending_->pop_front();
      // PAUSE leaves this input to the user.
      given = text != kPause;
    }
    if (!given && !askText(host_, prompt, keywords, text)) {
      cancel();
      return false;
    }
    if (!isTransparentCall(text)) return true;
    runTransparent(text, !given);
    if (cancelled_) return false;
  }
}

bool CommandInput::isTransparentCall(std::u16string_view text) const {
  return text.size() >= 2 && text.front() == u'\'' && !host_.commands.empty();
}

void CommandInput::cancel() {
  if (!cancelled_) say(host_, u"*Cancel*");
  cancelled_ = true;
}

void CommandInput::runTransparent(std::u16string_view text, bool typedByUser) {
  const HostCommand* c = findCommand(text);
  if (!c || !c->transparent) {
    say(host_,
        u"The command " + std::u16string(text.substr(1)) + u" cannot run inside another command.");
    return;
  }
  // Given as an argument, it reads the arguments that follow it, as the outer command
  // would; typed by the user, the user answers it. The outer command asks again afterwards.
  CommandInput inner(host_, typedByUser ? nullptr : pending_);
  CommandScope scope(host_, c->name);
  if (c->run(host_, inner)) scope.ended();
  if (inner.cancelled()) cancel();
}

bool runHostCommand(HostState& h, std::u16string_view name, CommandInput& input) {
  const HostCommand* c = findCommand(name);
  if (!c) return false;
  CommandScope scope(h, c->name);
  if (c->run(h, input)) scope.ended();
  return true;
}

void registerCommandBuiltins(lisp::Interp& interp, HostState& host) {
  interp.defineSubr(u"command", command, &host);
  interp.setGlobal(u"PAUSE", lisp::makeString(kPause));
}

EvalOutcome Host::commandLine(std::u16string_view line) {
  HostState& h = *state_;
  std::size_t b = line.find_first_not_of(u" \t\r\n");
  if (b == std::u16string_view::npos) return {};
  std::size_t e = line.find_last_not_of(u" \t\r\n");
  const std::u16string_view input = line.substr(b, e - b + 1);
  if (input.front() == u'(') return eval(input);
  if (input.front() == u'!') return eval(input.substr(1));
  const std::size_t space = input.find_first_of(u" \t");
  const std::u16string word(input.substr(0, space));
  std::deque<std::u16string> pending;
  if (space != std::u16string_view::npos) {
    const std::u16string_view rest = input.substr(space);
    const std::size_t r = rest.find_first_not_of(u" \t");
    if (r != std::u16string_view::npos) pending.emplace_back(rest.substr(r));
  }
  CommandInput in(h, &pending);
  if (runHostCommand(h, word, in)) return {};
  if (!h.active) {
    say(h, u"Unknown command \"" + word + u"\".");
    return {};
  }
  // A LISP command C:<word>, named in CMDNAMES while it runs.
  const lisp::Value fn = h.active->interp().global(u"C:" + word);
  if (!fn.isFunction()) {
    say(h, u"Unknown command \"" + word + u"\".");
    return {};
  }
  std::u16string upper = word;
  for (char16_t& c : upper)
    c = ovwin::upperUnit(c);
  h.commands.push_back(upper);
  EvalOutcome r = eval(u"(C:" + upper + u")");
  h.commands.pop_back();
  return r;
}

}  // namespace ovhost
