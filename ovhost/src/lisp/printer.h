// The printer: values as prin1 (strings quoted and escaped) or princ shows them. It walks
// lists with its own stack, so any depth prints without recursion.
#pragma once

#include <string>

#include "value.h"

namespace ovhost::lisp {

void printValue(std::u16string& out, const Value& v, bool escape);

// A real as the dialect prints it: six significant digits, always with a decimal point.
std::u16string formatReal(double r);

}  // namespace ovhost::lisp
