// Argument checks shared by the built-in functions: counts and types, raising the
// dialect's usual errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "interp.h"

namespace ovhost::lisp {

using Args = std::span<const Value>;

// Both bounds are inclusive; a caller with no upper limit passes SIZE_MAX as most.
inline void arity(Interp& interp, Args args, std::size_t least, std::size_t most) {
  if (args.size() < least) interp.raise(u"too few arguments");
  if (args.size() > most) interp.raise(u"too many arguments");
}

// Only Type::Int passes: a real is refused even when it is whole, such as 2.0.
inline std::int32_t intArg(Interp& interp, const Value& v) {
  if (v.type() != Type::Int) interp.badArgument(u"fixnump", v);
  return v.asInt();
}

// Takes integers and reals alike and widens to double, which holds every 32-bit integer exactly.
inline double numberArg(Interp& interp, const Value& v) {
  if (!v.isNumber()) interp.badArgument(u"numberp", v);
  return v.asNumber();
}

inline Text stringArg(Interp& interp, const Value& v) {
  if (v.type() != Type::Str) interp.badArgument(u"stringp", v);
  return stringOf(v);
}

inline Symbol* symbolArg(Interp& interp, const Value& v) {
  if (v.type() != Type::Sym) interp.badArgument(u"symbolp", v);
  return v.asSymbol();
}

// Checks only the head, so a dotted list passes. The answer is the caller's own reference, which
// mapLists relies on when it keeps its address.
inline const Value& listArg(Interp& interp, const Value& v) {
  if (!v.isList()) interp.badArgument(u"listp", v);
  return v;
}

// Optional argument i, nil when absent.
inline const Value& optional(Args args, std::size_t i) {
  return i < args.size() ? args[i] : nilValue();
}

}  // namespace ovhost::lisp
