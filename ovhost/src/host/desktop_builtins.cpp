// The desktop group of host functions in LISP: scripts set the keys that the desktop reports
// as held or toggled, queue the answers that the scripted driver gives to boxes and dialogs,
// and read back what it recorded, the windows that exist and the status bar's meter.
// docs/desktop.md lists them.
#include <cstdint>
#include <string>

#include "builtin_groups.h"
#include "interp.h"
#include "ovwin/desktop.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

using lisp::Interp;
using lisp::Type;
using lisp::Value;

void arity(Interp& interp, std::span<const Value> args, std::size_t least, std::size_t most) {
  if (args.size() < least) interp.raise(u"too few arguments");
  if (args.size() > most) interp.raise(u"too many arguments");
}

int keyArg(Interp& interp, const Value& v) {
  if (v.type() != Type::Int) interp.badArgument(u"fixnump", v);
  if (v.asInt() < 0 || v.asInt() > 255) interp.raise(u"bad argument value: key code 0 to 255");
  return v.asInt();
}

// The optional switch after the key: absent means on.
bool switchArg(std::span<const Value> args) {
  return args.size() < 2 || !args[1].isNil();
}

Value keyDown(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 2);
  const bool down = switchArg(args);
  ovwin::desktop::setKeyDown(keyArg(interp, args[0]), down);
  return Interp::boolean(down, interp);
}

Value keyToggle(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 2);
  const bool on = switchArg(args);
  ovwin::desktop::setKeyToggled(keyArg(interp, args[0]), on);
  return Interp::boolean(on, interp);
}

Value keysReset(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  ovwin::desktop::resetKeys();
  return interp.t();
}

// A beep's type is a 32-bit value; 0xFFFFFFFF reads back as -1.
Value beeps(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  lisp::ListBuilder list;
  for (const UINT type : ovwin::desktop::beeps()) {
    list.add(Value::integer(static_cast<std::int32_t>(type)));
  }
  return list.take();
}

std::u16string textArg(Interp& interp, const Value& v) {
  if (v.type() != Type::Str) interp.badArgument(u"stringp", v);
  return lisp::stringOf(v).str();
}

// An entry as (kind text number), with its details as a fourth element, an association
// list of (name . value), when it has any.
Value shown(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 1);
  const std::u16string kind = args.empty() ? std::u16string() : textArg(interp, args[0]);
  const std::u16string* only = args.empty() ? nullptr : &kind;
  lisp::ListBuilder list;
  for (const ovwin::desktop::Shown& entry : ovwin::desktop::shown()) {
    if (only && entry.kind != *only) continue;
    lisp::ListBuilder item;
    item.add(lisp::makeString(entry.kind));
    item.add(lisp::makeString(entry.text));
    item.add(Value::integer(static_cast<std::int32_t>(entry.value)));
    if (!entry.details.empty()) {
      lisp::ListBuilder details;
      for (const ovwin::desktop::ShownDetail& d : entry.details)
        details.add(lisp::cons(lisp::makeString(d.name), lisp::makeString(d.value)));
      item.add(details.take());
    }
    list.add(item.take());
  }
  return list.take();
}

// (ovhost:answer kind [argument]): the kind as a text or a symbol, the argument a text or
// an integer (a button's result number).
Value answer(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 2);
  std::u16string kindName;
  if (args[0].type() == Type::Sym) {
    kindName = args[0].asSymbol()->name;
  } else {
    kindName = textArg(interp, args[0]);
  }
  const auto kind = ovwin::desktop::answerKindNamed(kindName);
  if (!kind) interp.raise(u"ovhost:answer: unknown answer kind \"" + kindName + u"\"");
  std::u16string argument;
  if (args.size() > 1) {
    if (args[1].type() == Type::Int) {
      for (const char c : std::to_string(args[1].asInt()))
        argument.push_back(static_cast<char16_t>(c));
    } else {
      argument = textArg(interp, args[1]);
    }
  }
  ovwin::desktop::Answer made;
  std::u16string why;
  if (!ovwin::desktop::makeAnswer(*kind, argument, made, why))
    interp.raise(u"ovhost:answer: " + why);
  ovwin::desktop::queueAnswer(made);
  return interp.t();
}

Value answersFile(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 1);
  std::u16string why;
  if (!ovwin::desktop::queueAnswersFile(ovwin::toUtf8(textArg(interp, args[0])), why))
    interp.raise(u"ovhost:answers-file: " + why);
  return interp.t();
}

Value answersClear(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  ovwin::desktop::clearAnswers();
  return interp.t();
}

Value answersPending(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  lisp::ListBuilder list;
  for (const ovwin::desktop::Answer& a : ovwin::desktop::pendingAnswers()) {
    lisp::ListBuilder item;
    item.add(lisp::makeString(ovwin::desktop::answerKindName(a.kind)));
    item.add(lisp::makeString(a.text));
    list.add(item.take());
  }
  return list.take();
}

Value pair(std::u16string name, Value v) {
  return lisp::cons(lisp::makeString(std::move(name)), std::move(v));
}

Value rectList(const RECT& r) {
  lisp::ListBuilder b;
  for (const LONG v : {r.left, r.top, r.right, r.bottom})
    b.add(Value::integer(v));
  return b.take();
}

// Each window as an association list: class, text, visible, modal, template, rect and its
// controls as (id class text).
Value windows(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  lisp::ListBuilder list;
  for (const ovwin::desktop::WindowView& w : ovwin::desktop::windows()) {
    lisp::ListBuilder item;
    item.add(pair(u"class", lisp::makeString(w.className)));
    item.add(pair(u"text", lisp::makeString(w.text)));
    item.add(pair(u"visible", Interp::boolean(w.visible, interp)));
    item.add(pair(u"modal", Interp::boolean(w.modal, interp)));
    item.add(pair(u"template", Value::integer(w.templateId)));
    item.add(pair(u"rect", rectList(w.rect)));
    lisp::ListBuilder controls;
    for (const ovwin::desktop::WindowView& c : w.children) {
      lisp::ListBuilder control;
      control.add(Value::integer(c.id));
      control.add(lisp::makeString(c.className));
      control.add(lisp::makeString(c.text));
      controls.add(control.take());
    }
    item.add(pair(u"controls", controls.take()));
    list.add(item.take());
  }
  return list.take();
}

Value screen(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  return rectList(ovwin::desktop::screenRect());
}

// The meter as (label minimum maximum position), nil when none is up.
Value statusBar(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  const auto m = ovwin::desktop::meter();
  if (!m) return Value();
  lisp::ListBuilder b;
  b.add(lisp::makeString(m->label));
  b.add(Value::integer(m->minimum));
  b.add(Value::integer(m->maximum));
  b.add(Value::integer(m->position));
  return b.take();
}

Value clearShown(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  ovwin::desktop::clearShown();
  return interp.t();
}

Value driver(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  return lisp::makeString(ovwin::desktop::driverKind() == ovwin::desktop::DriverKind::Scripted
                              ? u"scripted"
                              : u"terminal");
}

}  // namespace

void registerDesktopBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"ovhost:key-down", keyDown);
  interp.defineSubr(u"ovhost:key-toggle", keyToggle);
  interp.defineSubr(u"ovhost:keys-reset", keysReset);
  interp.defineSubr(u"ovhost:beeps", beeps);
  interp.defineSubr(u"ovhost:desktop-shown", shown);
  interp.defineSubr(u"ovhost:desktop-clear", clearShown);
  interp.defineSubr(u"ovhost:desktop-driver", driver);
  interp.defineSubr(u"ovhost:answer", answer);
  interp.defineSubr(u"ovhost:answers-file", answersFile);
  interp.defineSubr(u"ovhost:answers-clear", answersClear);
  interp.defineSubr(u"ovhost:answers-pending", answersPending);
  interp.defineSubr(u"ovhost:desktop-windows", windows);
  interp.defineSubr(u"ovhost:desktop-screen", screen);
  interp.defineSubr(u"ovhost:status-bar", statusBar);
}

}  // namespace ovhost
