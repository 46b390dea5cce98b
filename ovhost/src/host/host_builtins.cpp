// The host's own functions in LISP, with which scripts drive and observe the host: open,
// activate and close documents, evaluate text in another document, load and unload modules,
// read back what was printed on the command line.
#include "host_state.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

using lisp::Interp;
using lisp::Type;
using lisp::Value;

HostState& hostOf(void* context) {
  return *static_cast<HostState*>(context);
}

void arity(Interp& interp, std::span<const Value> args, std::size_t least, std::size_t most) {
  if (args.size() < least) interp.raise(u"too few arguments");
  if (args.size() > most) interp.raise(u"too many arguments");
}

const std::u16string& textArg(Interp& interp, const Value& v) {
  if (v.type() != Type::Str) interp.badArgument(u"stringp", v);
  return lisp::stringOf(v);
}

Document* documentArg(Interp& interp, HostState& h, std::span<const Value> args, std::size_t i) {
  if (args.size() <= i) return h.active;
  const DocumentId id = h.owner->findDocument(textArg(interp, args[i]));
  return h.find(id);
}

Value docOpen(Interp& interp, std::span<const Value> args, void* context) {
  HostState& h = hostOf(context);
  arity(interp, args, 1, 1);
  const std::u16string& name = textArg(interp, args[0]);
  Document* caller = h.active;
  std::u16string why;
  const DocumentId id = h.owner->openDocument(name, &why);
  // The caller's LISP keeps running in the caller's document.
  if (caller) h.active = caller;
  if (id == kNoDocument) interp.raise(u"ovhost:doc-open: " + why);
  return lisp::makeString(name);
}

Value docActivate(Interp& interp, std::span<const Value> args, void* context) {
  HostState& h = hostOf(context);
  arity(interp, args, 1, 1);
  Document* doc = documentArg(interp, h, args, 0);
  if (!doc) return Value();
  // The document gets the host's next input: while a LISP runs, the switch waits until it
  // ends (as for NEW and OPEN), and the running LISP stays in its document meanwhile.
  if (h.active && h.active->evaluating > 0) {
    h.activateAfterLisp = doc->id();
  } else {
    h.owner->activateDocument(doc->id());
  }
  return interp.t();
}

Value docClose(Interp& interp, std::span<const Value> args, void* context) {
  HostState& h = hostOf(context);
  arity(interp, args, 0, 1);
  Document* doc = documentArg(interp, h, args, 0);
  if (!doc) return Value();
  std::u16string why;
  if (!h.owner->closeDocument(doc->id(), &why)) interp.raise(u"ovhost:doc-close: " + why);
  return interp.t();
}

Value docList(Interp&, std::span<const Value>, void* context) {
  lisp::ListBuilder b;
  for (const auto& d : hostOf(context).documents)
    b.add(lisp::makeString(d->name()));
  return b.take();
}

Value docActive(Interp&, std::span<const Value>, void* context) {
  HostState& h = hostOf(context);
  return h.active ? lisp::makeString(h.active->name()) : Value();
}

Value docEval(Interp& interp, std::span<const Value> args, void* context) {
  HostState& h = hostOf(context);
  arity(interp, args, 2, 2);
  Document* doc = documentArg(interp, h, args, 0);
  const std::u16string& text = textArg(interp, args[1]);
  if (!doc) interp.raise(u"ovhost:doc-eval: no such document");
  if (&doc->interp() == &interp) interp.raise(u"ovhost:doc-eval: the document is the caller's own");
  ActiveDocumentScope active(h, doc);
  lisp::EvalResult r;
  {
    EvaluatingScope running(*doc);
    doc->beforeTopLevel(doc->interp());
    r = doc->interp().evalQuiet(text);
  }
  Value value = r.ok ? interp.import(r.value) : Value();
  // A CLOSE that the text asked for takes effect now that the document's LISP has ended.
  if (doc->closeRequested && doc->evaluating == 0) h.owner->closeDocument(doc->id());
  if (!r.ok) interp.raise(r.error);
  return value;
}

Value output(Interp&, std::span<const Value>, void* context) {
  return lisp::makeString(hostOf(context).owner->output());
}

Value outputClear(Interp&, std::span<const Value>, void* context) {
  hostOf(context).owner->clearOutput();
  return Value();
}

Value moduleLoad(Interp& interp, std::span<const Value> args, void* context) {
  HostState& h = hostOf(context);
  arity(interp, args, 1, 1);
  std::u16string why;
  Document* caller = h.active;
  const bool ok = h.owner->loadModule(textArg(interp, args[0]), &why);
  if (caller) h.active = caller;
  if (!ok) interp.raise(u"ovhost:module-load: " + why);
  return interp.t();
}

Value moduleUnload(Interp& interp, std::span<const Value> args, void* context) {
  HostState& h = hostOf(context);
  arity(interp, args, 1, 1);
  std::u16string why;
  if (!h.owner->unloadModule(textArg(interp, args[0]), &why))
    interp.raise(u"ovhost:module-unload: " + why);
  return interp.t();
}

Value moduleList(Interp&, std::span<const Value>, void* context) {
  lisp::ListBuilder b;
  for (const auto& m : hostOf(context).modules)
    b.add(lisp::makeString(m->name));
  return b.take();
}

// (ovhost:profile [name]): switches the current profile when a name is given; answers the
// current profile's name.
Value profile(Interp& interp, std::span<const Value> args, void* context) {
  HostState& h = hostOf(context);
  arity(interp, args, 0, 1);
  std::u16string why;
  if (!args.empty() && !h.owner->setProfile(textArg(interp, args[0]), &why)) {
    interp.raise(u"ovhost:profile: " + why);
  }
  return lisp::makeString(h.owner->profile());
}

}  // namespace

void registerHostBuiltins(lisp::Interp& interp, HostState& host) {
  interp.defineSubr(u"ovhost:doc-open", docOpen, &host);
  interp.defineSubr(u"ovhost:doc-activate", docActivate, &host);
  interp.defineSubr(u"ovhost:doc-close", docClose, &host);
  interp.defineSubr(u"ovhost:doc-list", docList, &host);
  interp.defineSubr(u"ovhost:doc-active", docActive, &host);
  interp.defineSubr(u"ovhost:doc-eval", docEval, &host);
  interp.defineSubr(u"ovhost:output", output, &host);
  interp.defineSubr(u"ovhost:output-clear", outputClear, &host);
  interp.defineSubr(u"ovhost:module-load", moduleLoad, &host);
  interp.defineSubr(u"ovhost:module-unload", moduleUnload, &host);
  interp.defineSubr(u"ovhost:modules", moduleList, &host);
  interp.defineSubr(u"ovhost:profile", profile, &host);
}

}  // namespace ovhost
