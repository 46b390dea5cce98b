// Conversion between LISP values and result-buffer chains, both ways, as calls of module
// functions need it.
#pragma once

#include <span>

#include "interp.h"
#include "ov/resbuf.h"

namespace ovhost {

// The argument chain of a call: integers from -32768 to 32767 as kResShort, others kResLong;
// reals, strings, T and nil; lists of two or three numbers as points; other lists framed by
// list markers, dotted pairs with kResDottedPair; entity and selection-set names as themselves.
// Values that no node can carry (other symbols, functions, files) become kResNone. Null for no
// arguments; the caller releases the chain with ovutRelRb. Throws std::bad_alloc.
resbuf* argumentsToChain(std::span<const lisp::Value> args);

// A chain as the value ovedRetList answers: one framed list is that list, otherwise the
// nodes' values form a list. Points become lists of reals, T and nil themselves; a
// kResDottedPair makes the next value the list's tail. Drawing-data nodes (type codes below
// 5000) become (code . value) pairs.
lisp::Value chainToList(lisp::Interp& interp, const resbuf* chain);

// A single node as a value (ovedRetVal); a list-begin node reads its whole list.
lisp::Value nodeToValue(lisp::Interp& interp, const resbuf* node);

}  // namespace ovhost
