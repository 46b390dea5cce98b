// The desktop group of host functions in LISP: scripts set the keys that the desktop reports
// as held or toggled, and read back what the scripted driver recorded (beeps, the foreground
// window). docs/desktop.md lists them.
#include <cstdint>

#include "builtin_groups.h"
#include "interp.h"
#include "ovwin/desktop.h"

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

Value shown(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  lisp::ListBuilder list;
  for (const ovwin::desktop::Shown& entry : ovwin::desktop::shown()) {
    lisp::ListBuilder item;
    item.add(lisp::makeString(entry.kind));
    item.add(lisp::makeString(entry.text));
    item.add(Value::integer(static_cast<std::int32_t>(entry.value)));
    list.add(item.take());
  }
  return list.take();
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
}

}  // namespace ovhost
