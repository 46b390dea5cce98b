// The wildcard group of host functions in LISP: (wcmatch text pattern), with case, through
// the host's wildcard matcher.
#include "args.h"
#include "builtin_groups.h"
#include "wildcard.h"

namespace ovhost {

namespace {

using lisp::Args;
using lisp::Interp;
using lisp::Value;

Value wcmatchFn(Interp& interp, Args args, void*) {
  lisp::arity(interp, args, 2, 2);
  const std::u16string text = lisp::stringArg(interp, args[0]).str();
  const std::u16string pattern = lisp::stringArg(interp, args[1]).str();
  return Interp::boolean(wildcardMatch(text, pattern, false), interp);
}

}  // namespace

void registerWildcardBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"wcmatch", wcmatchFn);
}

}  // namespace ovhost
