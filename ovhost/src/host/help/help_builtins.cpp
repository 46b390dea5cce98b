// Host functions in LISP for the keys and their listeners: a key pressed as at the host's
// input (the filters see it first, F1 opens help), and which modules have window-message
// filters registered and editor reactors attached.
#include "builtin_groups.h"
#include "host_state.h"

namespace ovhost {

namespace {

using lisp::Interp;
using lisp::Type;
using lisp::Value;

HostState& hostOf(Interp& interp) {
  HostState* h = hostState();
  if (!h) interp.raise(u"no host");
  return *h;
}

Value ownerName(const LoadedModule* owner) {
  return lisp::makeString(owner ? owner->name : std::u16string());
}

// (ovhost:press-key vk): the key as a person presses it while the host waits for input;
// T when a filter took it or F1 opened help, nil when the input would see it.
Value pressKey(Interp& interp, std::span<const Value> args, void*) {
  if (args.size() != 1) interp.raise(args.empty() ? u"too few arguments" : u"too many arguments");
  if (args[0].type() != Type::Int) interp.badArgument(u"fixnump", args[0]);
  if (args[0].asInt() < 0 || args[0].asInt() > 255)
    interp.raise(u"bad argument value: key code 0 to 255");
  return keyPressed(hostOf(interp), args[0].asInt()) ? interp.t() : Value();
}

// (ovhost:message-filters): the module of each registered filter, in order.
Value messageFilters(Interp& interp, std::span<const Value> args, void*) {
  if (!args.empty()) interp.raise(u"too many arguments");
  lisp::ListBuilder b;
  for (const HostState::MessageFilter& f : hostOf(interp).messageFilters)
    b.add(ownerName(f.owner));
  return b.take();
}

// (ovhost:editor-reactors): the module of each attached editor reactor, in order.
Value editorReactors(Interp& interp, std::span<const Value> args, void*) {
  if (!args.empty()) interp.raise(u"too many arguments");
  lisp::ListBuilder b;
  for (const LoadedModule* owner : hostOf(interp).editor.owners())
    b.add(ownerName(owner));
  return b.take();
}

}  // namespace

void registerHelpBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"ovhost:press-key", pressKey);
  interp.defineSubr(u"ovhost:message-filters", messageFilters);
  interp.defineSubr(u"ovhost:editor-reactors", editorReactors);
}

}  // namespace ovhost
