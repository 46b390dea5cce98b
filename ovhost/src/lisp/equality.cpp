// Structural equality with an explicit stack of the pairs still to compare.
#include "equality.h"

#include <cmath>
#include <utility>
#include <vector>

namespace ovhost::lisp {

namespace {

// Compares two values that are not conses (or not both conses).
bool atomsEqual(const Value& x, const Value& y, double fuzz) {
  if (x.eq(y)) return true;
  if (x.isNumber() && y.isNumber()) return std::fabs(x.asNumber() - y.asNumber()) <= fuzz;
  if (x.type() != y.type()) return false;
  switch (x.type()) {
    case Type::Str:
      return stringOf(x) == stringOf(y);
    case Type::Ename:
    case Type::PickSet: {
      const NameObj* a = x.as<NameObj>();
      const NameObj* b = y.as<NameObj>();
      return a->words[0] == b->words[0] && a->words[1] == b->words[1];
    }
    default:
      return false;
  }
}

}  // namespace

bool valuesEqual(const Value& a, const Value& b, double fuzz) {
  std::vector<std::pair<const Value*, const Value*>> pending;
  const Value* x = &a;
  const Value* y = &b;
  for (;;) {
    // Follow the cdrs in this loop; the cars wait on the stack.
    while (x->isCons() && y->isCons()) {
      if (x->eq(*y)) break;
      pending.emplace_back(&x->car(), &y->car());
      x = &x->cdr();
      y = &y->cdr();
    }
    if (!(x->isCons() && y->isCons()) && !atomsEqual(*x, *y, fuzz)) return false;
    if (pending.empty()) return true;
    x = pending.back().first;
    y = pending.back().second;
    pending.pop_back();
  }
}

}  // namespace ovhost::lisp
