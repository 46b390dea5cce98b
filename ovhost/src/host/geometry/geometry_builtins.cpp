// The host's geometry functions in LISP: (ovhost:ucs origin x-direction y-direction) sets
// the drawing's UCS (UCSORG, UCSXDIR and UCSYDIR, which setvar may not write), and
// (ovhost:ucs) goes back to the world system.
#include "builtin_groups.h"
#include "geometry/ucs.h"
#include "host_state.h"

namespace ovhost {

namespace {

using lisp::Interp;
using lisp::Value;

OvGePoint3d pointArg(Interp& interp, const Value& v) {
  double c[3] = {0, 0, 0};
  int k = 0;
  for (Value p = v; p.isCons(); p = p.cdr()) {
    if (k == 3 || !p.car().isNumber()) interp.badArgument(u"point", v);
    c[k++] = p.car().asNumber();
  }
  if (k < 2 || !v.isCons()) interp.badArgument(u"point", v);
  return {c[0], c[1], c[2]};
}

Value ucs(Interp& interp, std::span<const Value> args, void*) {
  auto* doc = dynamic_cast<Document*>(&interp.host());
  if (!doc) interp.raise(u"no drawing is open");
  if (!args.empty() && args.size() != 3)
    interp.raise(u"ovhost:ucs: an origin and two directions, or nothing");
  OvGePoint3d origin;
  OvGeVector3d x{1, 0, 0}, y{0, 1, 0};
  if (args.size() == 3) {
    origin = pointArg(interp, args[0]);
    const OvGePoint3d px = pointArg(interp, args[1]), py = pointArg(interp, args[2]);
    x = {px.x, px.y, px.z};
    y = {py.x, py.y, py.z};
  }
  std::u16string why;
  if (!setUcs(*doc, origin, x, y, why)) interp.raise(u"ovhost:ucs: " + why);
  return interp.t();
}

}  // namespace

void registerGeometryBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"ovhost:ucs", ucs);
}

}  // namespace ovhost
