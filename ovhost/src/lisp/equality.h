// equal: the structural equality of member, assoc, subst, vl-remove and vl-position.
#pragma once

#include "value.h"

namespace ovhost::lisp {

// Numbers are equal when they differ by at most fuzz (an integer equals the same real),
// strings by their text, lists element by element, names by their words; everything else
// only when eq. Walks lists with its own stack, so any depth compares without recursion.
bool valuesEqual(const Value& a, const Value& b, double fuzz = 0.0);

}  // namespace ovhost::lisp
