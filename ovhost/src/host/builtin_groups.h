// Groups of host functions in LISP that the host defines in every document's interpreter,
// beside the interpreter's own built-ins. Each group lives in its own file.
#pragma once

namespace ovhost::lisp {
class Interp;
}

namespace ovhost {

// wcmatch, through the host's wildcard matcher (wildcard.cpp).
void registerWildcardBuiltins(lisp::Interp& interp);
// rtos, angtos, angtof and distof, through the host's unit conversions (units.cpp).
void registerUnitBuiltins(lisp::Interp& interp);
// Driving and observing the desktop from scripts: key state, beeps (desktop_builtins.cpp).
void registerDesktopBuiltins(lisp::Interp& interp);
// entmake, entget, entmod, entdel, entlast, entnext and the dictionary functions over the
// calling document's drawing (entity_builtins.cpp).
void registerEntityBuiltins(lisp::Interp& interp);
// ssget, ssadd, ssdel, sslength, ssname, ssmemb (selection_sets.cpp).
void registerSelectionBuiltins(lisp::Interp& interp);
// ovhost:ucs, the drawing's user coordinate system (geometry/geometry_builtins.cpp).
void registerGeometryBuiltins(lisp::Interp& interp);
// ovhost:svgout, the drawing as an SVG picture (svg/svg_builtins.cpp).
void registerSvgBuiltins(lisp::Interp& interp);
// initget, getpoint, getdist, getangle, getreal, getkword (input/input_builtins.cpp).
void registerInputBuiltins(lisp::Interp& interp);
// The checks of test scripts, ovhost:check-equal and its kin (check_builtins.cpp).
void registerCheckBuiltins(lisp::Interp& interp);
// ovhost:help, from the help files of the loaded modules (function_help.cpp).
void registerFunctionHelpBuiltins(lisp::Interp& interp);
// Keys pressed at the host's input and who listens to the editor and the keys: the window-
// message filters and editor reactors (help/help_builtins.cpp).
void registerHelpBuiltins(lisp::Interp& interp);

}  // namespace ovhost
