// The unit group of host functions in LISP: rtos, angtos, angtof and distof, through the
// host's conversions. A mode or precision that is absent, nil or -1 takes the drawing's.
#include <cmath>
#include <string>

#include "args.h"
#include "builtin_groups.h"
#include "ov/db.h"
#include "ov/resbuf.h"
#include "units.h"

namespace ovhost {

namespace {

using lisp::Args;
using lisp::Interp;
using lisp::Value;

// The longest text a conversion gives is a decimal real: a sign, 309 digits, the point and 15
// decimals make 326 characters, so with its terminator it fits and no call fails for lack of room.
constexpr std::size_t kTextSize = 512;

// settingArg and finiteArg rely on this not returning: after it they would go on to return the
// refused value.
[[noreturn]] void badValue(Interp& interp, std::u16string_view what, const Value& v) {
  interp.raise(u"bad argument value: " + std::u16string(what) + u": " + interp.print(v, true));
}

// An optional integer in first..last, or -1 for the drawing's setting.
int settingArg(Interp& interp, Args args, std::size_t i, int first, int last,
               std::u16string_view what) {
  // The index is tested first, since args[i] does not exist for an argument that was left out.
  if (i >= args.size() || args[i].isNil()) return -1;
  const int v = lisp::intArg(interp, args[i]);
  // An explicit -1 passes the range check, so it means the same as an absent argument.
  if (v != -1 && (v < first || v > last)) badValue(interp, what, args[i]);
  return v;
}

double finiteArg(Interp& interp, const Value& v) {
  const double d = lisp::numberArg(interp, v);
  // Refused here because the conversions answer a value that is not finite with a plain
  // kStatusError, which textOrRaise would report as a fault of the drawing's settings.
  if (!std::isfinite(d)) badValue(interp, u"finite number", v);
  return d;
}

// Called after finiteArg and settingArg have checked the arguments, so a failing status is put
// down to the settings that -1 asked for.
Value textOrRaise(Interp& interp, int status, const WCHAR* text, const char16_t* name) {
  if (status != kStatusNormal) {
    interp.raise(std::u16string(name) + u": the drawing's unit settings cannot be read");
  }
  return lisp::makeString(text);
}

Value rtosFn(Interp& interp, Args args, void*) {
  lisp::arity(interp, args, 1, 3);
  const double value = finiteArg(interp, args[0]);
  const int mode = settingArg(interp, args, 1, kLinearModeFirst, kLinearModeLast, u"mode");
  // Reals take up to 15 places here, angles in angtosFn only up to 8.
  const int precision = settingArg(interp, args, 2, 0, kRealPrecisionLast, u"precision");
  WCHAR text[kTextSize];
  // The conversion runs before textOrRaise is entered, so text is already filled when its body
  // reads it.
  return textOrRaise(interp, ovdbRToS(value, mode, precision, text, kTextSize), text, u"rtos");
}

Value angtosFn(Interp& interp, Args args, void*) {
  lisp::arity(interp, args, 1, 3);
  const double angle = finiteArg(interp, args[0]);
  const int mode = settingArg(interp, args, 1, kAngularModeFirst, kAngularModeLast, u"mode");
  const int precision = settingArg(interp, args, 2, 0, kPrecisionLast, u"precision");
  WCHAR text[kTextSize];
  return textOrRaise(interp, ovdbAngToS(angle, mode, precision, text, kTextSize), text, u"angtos");
}

Value angtofFn(Interp& interp, Args args, void*) {
  lisp::arity(interp, args, 1, 2);
  const std::u16string text = lisp::stringArg(interp, args[0]).str();
  const int mode = settingArg(interp, args, 1, kAngularModeFirst, kAngularModeLast, u"mode");
  double angle = 0;
  // A text that is not an angle gives nil instead of an error, and so does an AUNITS that cannot
  // be read.
  if (ovdbAngToF(text.c_str(), mode, &angle) != kStatusNormal) return Value();
  return Value::real(angle);
}

Value distofFn(Interp& interp, Args args, void*) {
  lisp::arity(interp, args, 1, 2);
  const std::u16string text = lisp::stringArg(interp, args[0]).str();
  const int mode = settingArg(interp, args, 1, kLinearModeFirst, kLinearModeLast, u"mode");
  // Every linear form is read whatever the mode, so the drawing's need not be looked up.
  double value = 0;
  // textToDistance only checks that the mode is in range, so any valid one serves for -1.
  if (!textToDistance(text, mode == -1 ? kLinearModeFirst : mode, value)) return Value();
  return Value::real(value);
}

}  // namespace

void registerUnitBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"rtos", rtosFn);
  interp.defineSubr(u"angtos", angtosFn);
  interp.defineSubr(u"angtof", angtofFn);
  interp.defineSubr(u"distof", distofFn);
}

}  // namespace ovhost
