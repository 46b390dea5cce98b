// Conversion between LISP values and result-buffer chains, both ways, as calls of module
// functions need it. Both ways walk lists without recursion, so a list of any depth
// converts (as far as memory goes).
#pragma once

#include <cstddef>
#include <span>

#include "interp.h"
#include "ov/resbuf.h"

namespace ovhost {

// Room for the nodes and texts of one call's argument chain: a block inside the store for
// the usual few arguments, blocks from the heap beyond; all of it is freed with the store.
// A chain made in a store is never released with ovutRelRb.
class ArgumentStore {
 public:
  ArgumentStore() = default;
  ~ArgumentStore();
  ArgumentStore(const ArgumentStore&) = delete;
  ArgumentStore& operator=(const ArgumentStore&) = delete;

  // Uninitialised room, aligned for any node; throws std::bad_alloc.
  void* allocate(std::size_t bytes);

 private:
  struct HeapBlock {
    HeapBlock* previous;
  };
  void* heapBlock(std::size_t bytes);

  alignas(std::max_align_t) unsigned char local_[1024];
  unsigned char* free_ = local_;  // the room left in the current block
  std::size_t left_ = sizeof local_;
  HeapBlock* heap_ = nullptr;
};

// The argument chain of a call: integers from -32768 to 32767 as kResShort, others kResLong;
// reals, strings (up to a NUL, with their length recorded), T and nil; lists of two or three
// numbers as points; other lists framed by list markers, dotted pairs with kResDottedPair;
// entity and selection-set names as themselves. Values that no node can carry (other
// symbols, functions, files) become kResNone. Null for no arguments. Throws std::bad_alloc.
// Made in the store; without one, made with ovutNewRb and released with ovutRelRb.
resbuf* argumentsToChain(std::span<const lisp::Value> args, ArgumentStore& store);
resbuf* argumentsToChain(std::span<const lisp::Value> args);

// A chain as the value ovedRetList answers: one framed list is that list, otherwise the
// nodes' values form a list. Points become lists of reals, T and nil themselves; a
// kResDottedPair makes the next value the list's tail. Drawing-data nodes (type codes below
// 5000) become (code . value) pairs.
lisp::Value chainToList(lisp::Interp& interp, const resbuf* chain);

// A single node as a value (ovedRetVal); a list-begin node reads its whole list.
lisp::Value nodeToValue(lisp::Interp& interp, const resbuf* node);

}  // namespace ovhost
