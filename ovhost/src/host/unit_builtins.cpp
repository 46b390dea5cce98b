// The unit group of host functions in LISP; not built yet, so it defines nothing and
// scripts that call its functions get the interpreter's "no function definition" error.
#include "builtin_groups.h"

namespace ovhost {

void registerUnitBuiltins(lisp::Interp&) {}

}  // namespace ovhost
