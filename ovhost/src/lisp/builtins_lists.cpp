// List functions: access, construction, search, mapping and sorting.
#include <cmath>
#include <string>
#include <vector>

#include "args.h"
#include "builtins.h"
#include "equality.h"
#include "impl.h"

namespace ovhost::lisp {

namespace {

// The conses of a list argument, checked to be a proper list.
std::vector<Value> elementsOf(Interp& interp, const Value& list) {
  // listArg refuses what is no list at all; the test after the loop refuses a dotted one such as
  // (1 2 . 3), naming the whole list in the error. The items are copies, so the caller may move
  // from them without touching the list.
  listArg(interp, list);
  std::vector<Value> items;
  const Value* p = &list;
  for (; p->isCons(); p = &p->cdr())
    items.push_back(p->car());
  if (!p->isNil()) interp.badArgument(u"listp", list);
  return items;
}

// A list of the items, ending with tail.
Value listOf(std::vector<Value>& items, std::size_t from, Value tail) {
  // Builds from the back, because each cons needs its tail first. The index is tested before it is
  // decremented, so the unsigned count ends cleanly even when from is 0. The items are moved from
  // and must not be used afterwards.
  for (std::size_t i = items.size(); i-- > from;)
    tail = cons(std::move(items[i]), std::move(tail));
  return tail;
}

// c[ad]+r: the letters between c and r, applied from the last one.
Value cxr(Interp& interp, Args args, void* context) {
  // One function serves all the c[ad]+r names; context points to the letters of the name it was
  // called by. For CADR they are AD: from the last one, cdr is taken first and then car.
  arity(interp, args, 1, 1);
  const std::u16string& path = *static_cast<const std::u16string*>(context);
  Value v = args[0];
  for (std::size_t i = path.size(); i-- > 0;) {
    if (!v.isList()) interp.badArgument(u"consp", v);
    // The part is copied out before v is overwritten, since it lives inside the cons that v holds
    // and that may be freed by the assignment.
    Value next = path[i] == u'A' ? v.car() : v.cdr();
    v = std::move(next);
  }
  return v;
}

// Built once and never changed afterwards: registerListBuiltins hands out pointers to these
// strings, which must stay valid as long as the functions can be called.
const std::vector<std::u16string>& cxrPaths() {
  static const std::vector<std::u16string> paths = [] {
    std::vector<std::u16string> all;
    for (std::size_t len = 1; len <= 4; ++len) {
      // Each number below 2^len is one name, with bit k choosing letter k. With len 2, bits 2 is
      // binary 10: letter 0 is A and letter 1 is D, giving AD for CADR. The four lengths give 2 +
      // 4 + 8 + 16 = 30 names.
      for (unsigned bits = 0; bits < (1u << len); ++bits) {
        std::u16string p;
        for (std::size_t k = 0; k < len; ++k)
          p.push_back((bits >> k) & 1 ? u'D' : u'A');
        all.push_back(p);
      }
    }
    return all;
  }();
  return paths;
}

Value consFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  return cons(args[0], args[1]);
}

Value listFn(Interp&, Args args, void*) {
  ListBuilder b;
  for (const Value& a : args)
    b.add(a);
  return b.take();
}

// Copies the elements of every list, the last one included, so the result shares no cons with its
// arguments. A dotted list anywhere raises, and no arguments at all give nil.
Value appendFn(Interp& interp, Args args, void*) {
  std::vector<Value> items;
  for (const Value& a : args) {
    for (Value& v : elementsOf(interp, a))
      items.push_back(std::move(v));
  }
  return listOf(items, 0, Value());
}

// Raises on a dotted list, where vlListLength answers nil.
Value lengthFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  listArg(interp, args[0]);
  std::int32_t n = 0;
  const Value* p = &args[0];
  for (; p->isCons(); p = &p->cdr())
    ++n;
  if (!p->isNil()) interp.badArgument(u"listp", args[0]);
  return Value::integer(n);
}

// The lenient form of length: (1 2 . 3) answers nil. An argument that is neither nil nor a cons
// still raises.
Value vlListLength(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  listArg(interp, args[0]);
  std::int32_t n = 0;
  const Value* p = &args[0];
  for (; p->isCons(); p = &p->cdr())
    ++n;
  return p->isNil() ? Value::integer(n) : Value();
}

// Counts from 0. The walk also stops at the end of the list, so a large index costs no more than
// the list's length.
Value nthFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  std::int32_t n = intArg(interp, args[0]);
  listArg(interp, args[1]);
  if (n < 0) return Value();
  const Value* p = &args[1];
  for (; n > 0 && p->isCons(); --n)
    p = &p->cdr();
  return p->car();
}

// Puts each element in front of what is built so far: (1 2 3) goes through (1) and (2 1) to (3 2
// 1). The tail of a dotted list is dropped.
Value reverseFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  listArg(interp, args[0]);
  Value out;
  for (const Value* p = &args[0]; p->isCons(); p = &p->cdr())
    out = cons(p->car(), std::move(out));
  return out;
}

// Stops at the last cons and answers its car, so (1 2 . 3) gives 2.
Value lastFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  listArg(interp, args[0]);
  const Value* p = &args[0];
  while (p->cdr().isCons())
    p = &p->cdr();
  return p->car();
}

// Answers the rest of the list from the first match, as the same conses and not a copy: 2 in (1 2
// 3) gives (2 3).
Value memberFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  listArg(interp, args[1]);
  for (const Value* p = &args[1]; p->isCons(); p = &p->cdr()) {
    if (valuesEqual(p->car(), args[0])) return *p;
  }
  return Value();
}

Value assocFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  listArg(interp, args[1]);
  for (const Value* p = &args[1]; p->isCons(); p = &p->cdr()) {
    const Value& entry = p->car();
    // Entries that are not conses are passed over, so a list may mix pairs with plain atoms.
    if (entry.isCons() && valuesEqual(entry.car(), args[0])) return entry;
  }
  return Value();
}

// Compares the whole tree first, then works into its elements; what was put in is not searched
// again. The rest of a list is not compared as a tree of its own, so replacing (2) leaves (1 2) as
// it is.
Value substTree(Interp& interp, const Value& neu, const Value& old, const Value& tree) {
  if (valuesEqual(tree, old)) return neu;
  if (!tree.isCons()) return tree;
  // Recursion goes into elements and dotted tails only, while the loop walks along the list. Long
  // lists therefore cost no stack, but deep nesting does and is checked here.
  interp.impl().checkStack();
  std::vector<Value> items;
  const Value* p = &tree;
  for (; p->isCons(); p = &p->cdr())
    items.push_back(substTree(interp, neu, old, p->car()));
  // The nil that ends a proper list is no element and is kept even when old is nil; a dotted tail
  // is treated like an element.
  Value tail = p->isNil() ? Value() : substTree(interp, neu, old, *p);
  return listOf(items, 0, std::move(tail));
}

Value substFn(Interp& interp, Args args, void*) {
  arity(interp, args, 3, 3);
  listArg(interp, args[2]);
  return substTree(interp, args[0], args[1], args[2]);
}

// mapcar, vl-some and vl-every: the function applied to the first elements of every list,
// then to the second ones, as long as every list has one.
template <class Each>
void mapLists(Interp& interp, Args args, Each each) {
  arity(interp, args, 2, SIZE_MAX);
  // The function is resolved once, before the first call, so every row goes to the same one.
  const Value fn = interp.impl().functionOf(args[0]);
  std::vector<const Value*> cursors;
  // The cursors point into the argument lists, not at copies, so args must stay alive throughout
  // the calls.
  for (std::size_t i = 1; i < args.size(); ++i)
    cursors.push_back(&listArg(interp, args[i]));
  std::vector<Value> row(cursors.size());
  for (;;) {
    for (std::size_t i = 0; i < cursors.size(); ++i) {
      // Leaves as soon as one list runs out, even with the row half filled, so the shortest list
      // sets the count: + over (1 2 3) and (10 20) gives (11 22).
      if (!cursors[i]->isCons()) return;
      row[i] = cursors[i]->car();
      cursors[i] = &cursors[i]->cdr();
    }
    // The callback decides whether to go on: vlSome and vlEvery use false to skip the remaining
    // calls.
    if (!each(interp.apply(fn, row))) return;
  }
}

Value mapcarFn(Interp& interp, Args args, void*) {
  ListBuilder b;
  mapLists(interp, args, [&](Value v) {
    b.add(std::move(v));
    return true;
  });
  return b.take();
}

// Answers the first result that is not nil, itself rather than t, or nil when there is none.
Value vlSome(Interp& interp, Args args, void*) {
  Value found;
  mapLists(interp, args, [&](Value v) {
    if (v.isNil()) return true;
    found = std::move(v);
    return false;
  });
  return found;
}

Value vlEvery(Interp& interp, Args args, void*) {
  // Starts true, so an empty list answers t without a call.
  bool all = true;
  mapLists(interp, args, [&](Value v) {
    all = !v.isNil();
    return all;
  });
  return Interp::boolean(all, interp);
}

Value applyFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  const std::vector<Value> items = elementsOf(interp, args[1]);
  return interp.apply(args[0], items);
}

Value listpFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Interp::boolean(args[0].isList(), interp);
}

Value atomFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Interp::boolean(!args[0].isCons(), interp);
}

Value nullFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Interp::boolean(args[0].isNil(), interp);
}

Value consp(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Interp::boolean(args[0].isCons(), interp);
}

Value vlListStar(Interp& interp, Args args, void*) {
  arity(interp, args, 1, SIZE_MAX);
  // The last argument becomes the tail: 1, 2 and (3 4) give (1 2 3 4), while 1 and 2 give the pair
  // (1 . 2). A single argument is answered as it is.
  Value out = args.back();
  for (std::size_t i = args.size() - 1; i-- > 0;)
    out = cons(args[i], std::move(out));
  return out;
}

// Builds a new list and leaves the argument alone; the tail of a dotted list is dropped without an
// error.
Value vlRemove(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  listArg(interp, args[1]);
  ListBuilder b;
  for (const Value* p = &args[1]; p->isCons(); p = &p->cdr()) {
    if (!valuesEqual(p->car(), args[0])) b.add(p->car());
  }
  return b.take();
}

// vl-remove-if and vl-remove-if-not; keepWhen is the test result that keeps an element.
Value removeWhere(Interp& interp, Args args, bool keepWhen) {
  arity(interp, args, 2, 2);
  const Value fn = interp.impl().functionOf(args[0]);
  listArg(interp, args[1]);
  ListBuilder b;
  for (const Value* p = &args[1]; p->isCons(); p = &p->cdr()) {
    // The span views the element in place as a list of one argument, which spares a copy for each
    // call.
    const bool test = !interp.apply(fn, std::span<const Value>(&p->car(), 1)).isNil();
    if (test == keepWhen) b.add(p->car());
  }
  return b.take();
}

Value vlRemoveIf(Interp& interp, Args args, void*) {
  return removeWhere(interp, args, false);
}
Value vlRemoveIfNot(Interp& interp, Args args, void*) {
  return removeWhere(interp, args, true);
}

// Shared by vl-member-if and vl-member-if-not. Like memberFn, it answers the rest of the list as
// the same conses.
Value memberWhere(Interp& interp, Args args, bool when) {
  arity(interp, args, 2, 2);
  const Value fn = interp.impl().functionOf(args[0]);
  listArg(interp, args[1]);
  for (const Value* p = &args[1]; p->isCons(); p = &p->cdr()) {
    // The negation binds tighter than ==, so this compares whether the result is non-nil with
    // when.
    if (!interp.apply(fn, std::span<const Value>(&p->car(), 1)).isNil() == when) return *p;
  }
  return Value();
}

Value vlMemberIf(Interp& interp, Args args, void*) {
  return memberWhere(interp, args, true);
}
Value vlMemberIfNot(Interp& interp, Args args, void*) {
  return memberWhere(interp, args, false);
}

// Positions count from 0; without a match the answer is nil, which a program can tell from
// position 0.
Value vlPosition(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  listArg(interp, args[1]);
  std::int32_t i = 0;
  for (const Value* p = &args[1]; p->isCons(); p = &p->cdr(), ++i) {
    if (valuesEqual(p->car(), args[0])) return Value::integer(i);
  }
  return Value();
}

// A merge sort of our own: the comparison is a LISP function that need not be a strict
// ordering, which the standard sorts do not allow.
Value vlSort(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  // Sorting works on copies, so the argument list keeps its order.
  std::vector<Value> items = elementsOf(interp, args[0]);
  const Value fn = interp.impl().functionOf(args[1]);
  // apply wants its arguments side by side in one span, hence the pair.
  auto before = [&](const Value& a, const Value& b) {
    const Value pair[2] = {a, b};
    return !interp.apply(fn, pair).isNil();
  };
  std::vector<Value> scratch(items.size());
  // Each pass merges neighbouring sorted runs of width elements into runs of twice that. Five
  // elements take passes of width 1, 2 and 4.
  for (std::size_t width = 1; width < items.size(); width *= 2) {
    for (std::size_t lo = 0; lo < items.size(); lo += 2 * width) {
      // Both bounds are clamped to the end. With five elements and width 2, the run at 4 gets mid
      // and hi of 5, so its right half is empty and it is only copied over.
      const std::size_t mid = std::min(lo + width, items.size());
      const std::size_t hi = std::min(lo + 2 * width, items.size());
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // Stable: an element of the right run goes first only when it is strictly before.
        scratch[k++] = before(items[j], items[i]) ? items[j++] : items[i++];
      }
      // At most one of the two runs has elements left; they are already in order and follow as
      // they stand.
      while (i < mid)
        scratch[k++] = items[i++];
      while (j < hi)
        scratch[k++] = items[j++];
    }
    // Every pass fills the whole of scratch, so after the swap items holds the latest order and
    // the old one may be overwritten.
    items.swap(scratch);
  }
  // Identical neighbours (eq: the same number, symbol or object) are kept once.
  ListBuilder b;
  // Only neighbours are compared, which is enough once sorting has brought the same values
  // together: (3 1 3 2) sorted by < gives (1 2 3).
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && items[i].eq(items[i - 1])) continue;
    b.add(items[i]);
  }
  return b.take();
}

Value eqFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  return Interp::boolean(args[0].eq(args[1]), interp);
}

Value equalFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 3);
  // The sign of the tolerance is dropped, so -0.1 works as 0.1; without a third argument it is 0.
  const double fuzz = args.size() > 2 ? std::fabs(numberArg(interp, args[2])) : 0.0;
  return Interp::boolean(valuesEqual(args[0], args[1], fuzz), interp);
}

struct Entry {
  const char16_t* name;
  SubrFn fn;
};

// A name added here is registered by the loop in registerListBuiltins. null and not are the same
// function, since nil is also false.
const Entry kLists[] = {
    {u"cons", consFn},
    {u"list", listFn},
    {u"append", appendFn},
    {u"length", lengthFn},
    {u"vl-list-length", vlListLength},
    {u"nth", nthFn},
    {u"reverse", reverseFn},
    {u"last", lastFn},
    {u"member", memberFn},
    {u"assoc", assocFn},
    {u"subst", substFn},
    {u"mapcar", mapcarFn},
    {u"apply", applyFn},
    {u"listp", listpFn},
    {u"atom", atomFn},
    {u"null", nullFn},
    {u"not", nullFn},
    {u"vl-consp", consp},
    {u"vl-list*", vlListStar},
    {u"vl-remove", vlRemove},
    {u"vl-remove-if", vlRemoveIf},
    {u"vl-remove-if-not", vlRemoveIfNot},
    {u"vl-member-if", vlMemberIf},
    {u"vl-member-if-not", vlMemberIfNot},
    {u"vl-some", vlSome},
    {u"vl-every", vlEvery},
    {u"vl-position", vlPosition},
    {u"vl-sort", vlSort},
    {u"eq", eqFn},
    {u"equal", equalFn},
};

}  // namespace

void registerListBuiltins(Interp& interp) {
  for (const std::u16string& path : cxrPaths()) {
    // The context parameter is a plain void pointer, hence the cast; cxr only reads the string.
    // The address is that of an element in the static vector, so it outlives this loop.
    interp.defineSubr(u"C" + path + u"R", cxr, const_cast<std::u16string*>(&path));
  }
  for (const Entry& e : kLists)
    interp.defineSubr(e.name, e.fn);
}

}  // namespace ovhost::lisp
