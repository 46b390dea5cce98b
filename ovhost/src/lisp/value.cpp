// Freeing values without recursion, building lists, identity.
#include <vector>

#include "value.h"

namespace ovhost::lisp {

// Objects whose last reference went while another object was being freed wait here, so a
// list of a million elements (or a million nested lists) is freed in a loop, not by a
// million nested calls.
class Releaser {
 public:
  static void release(Object* o) noexcept {
    if (--o->refs_ != 0) return;
    thread_local std::vector<Object*> pending;
    thread_local bool draining = false;
    pending.push_back(o);
    if (draining) return;
    draining = true;
    while (!pending.empty()) {
      Object* next = pending.back();
      pending.pop_back();
      delete next;  // its members release into pending
    }
    draining = false;
  }
};

void Object::release() noexcept { Releaser::release(this); }

void releaseObject(Object* o) noexcept {
  if (o) Releaser::release(o);
}

void ListBuilder::add(Value v) {
  Value cell = cons(std::move(v), Value());
  ConsObj* raw = cell.as<ConsObj>();
  if (tail_) {
    tail_->cdr = std::move(cell);
  } else {
    head_ = std::move(cell);
  }
  tail_ = raw;
}

bool Value::eq(const Value& other) const noexcept {
  if (type_ != other.type_) return false;
  switch (type_) {
    case Type::Nil:
      return true;
    case Type::Int:
      return i_ == other.i_;
    case Type::Real:
      return r_ == other.r_;
    case Type::Sym:
      return s_ == other.s_;
    default:
      return o_ == other.o_;
  }
}

}  // namespace ovhost::lisp
