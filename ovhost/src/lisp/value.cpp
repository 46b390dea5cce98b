// Freeing values without recursion, the blocks of conses and texts, building lists, identity.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "block_cache.h"
#include "interp.h"
#include "objects.h"
#include "value.h"

namespace ovhost::lisp {

namespace {

// The waiting list of the thread, kept while the thread lives. Values may still be freed
// after the thread's own destructors have run (static objects at exit, other thread-local
// objects), so the list's owner leaves a mark when it goes, and later frees use a list of
// their own. Every free reads them, so they are reached as directly as the library's
// thread-local data can be (it is loaded with the program, never opened later).
[[gnu::tls_model("initial-exec")]] thread_local std::vector<Object*>* threadList = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local std::vector<Object*>* drainingInto = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local bool threadListGone = false;

struct ThreadListOwner {
  ~ThreadListOwner() {
    delete threadList;
    threadList = nullptr;
    threadListGone = true;
  }
};

std::vector<Object*>* threadWaitingList() {
  if (threadList || threadListGone) return threadList;
  thread_local ThreadListOwner owner;
  (void)owner;
  threadList = new std::vector<Object*>();
  return threadList;
}

// Frees an object as the type it is. Its members' references go as it is destroyed.
void destroyObject(Object* o) noexcept {
  switch (o->type()) {
    case Type::Str:
      delete static_cast<StrObj*>(o);
      return;
    case Type::Cons:
      delete static_cast<ConsObj*>(o);
      return;
    case Type::Subr:
      delete static_cast<SubrObj*>(o);
      return;
    case Type::Usubr:
      delete static_cast<UsubrObj*>(o);
      return;
    case Type::External:
      delete static_cast<ExternalObj*>(o);
      return;
    case Type::Ename:
      delete static_cast<NameObj*>(o);
      return;
    case Type::PickSet:
      delete static_cast<PickSetObj*>(o);
      return;
    case Type::File:
      delete static_cast<FileObj*>(o);
      return;
    case Type::CatchError:
      delete static_cast<CatchErrorObj*>(o);
      return;
    case Type::Nil:
    case Type::Int:
    case Type::Real:
    case Type::Sym:
      break;  // never objects
  }
}

}  // namespace

// Objects whose last reference went while another object was being freed wait in a list,
// so a list of a million elements (or a million nested lists) is freed in a loop, not by a
// million nested calls.
class Releaser {
 public:
  static void release(Object* o) noexcept {
    if (--o->refs_ != 0) return;
    freeUnreferenced(o);
  }

  static void freeUnreferenced(Object* o) noexcept {
    if (drainingInto) {
      drainingInto->push_back(o);
      return;
    }
    std::vector<Object*> own;
    std::vector<Object*>* pending = threadWaitingList();
    if (!pending) pending = &own;
    drainingInto = pending;
    destroyObject(o);  // its members release into pending
    while (!pending->empty()) {
      Object* next = pending->back();
      pending->pop_back();
      destroyObject(next);
    }
    drainingInto = nullptr;
  }
};

void Object::release() noexcept {
  Releaser::release(this);
}

void freeUnreferenced(Object* o) noexcept {
  Releaser::freeUnreferenced(o);
}

using ConsBlocks = BlockCache<sizeof(ConsObj)>;

// The class is final, so every block asked for has the cache's size.
void* ConsObj::operator new(std::size_t) {
  void* block = ConsBlocks::take();
  if (!block) throw std::bad_alloc();
  return block;
}

void ConsObj::operator delete(void* block) noexcept {
  ConsBlocks::give(block);
}

StrObj* StrObj::make(std::size_t size, bool wide) {
  // Sizes stop short of the two marks that terminatedLength keeps.
  if (size >= kUnmeasured) throw std::bad_alloc();
  static_assert(sizeof(StrObj) <= 16, "a text's header shares the base's tail padding");
  static_assert(sizeof(ConsObj) <= 40, "a cons is its count, its type and two values");
  void* block = ::operator new(sizeof(StrObj) + size * (wide ? sizeof(char16_t) : 1));
  return new (block) StrObj(static_cast<std::uint32_t>(size), wide);
}

namespace {

bool fitsNarrow(const char16_t* units, std::size_t size) noexcept {
  char16_t all = 0;  // one pass the compiler can widen, without a branch a unit
  for (std::size_t i = 0; i < size; ++i)
    all |= units[i];
  return all <= 0xFF;
}

}  // namespace

Value makeString(const char16_t* units, std::size_t size) {
  const bool wide = !fitsNarrow(units, size);
  StrObj* s = StrObj::make(size, wide);
  if (wide) {
    std::memcpy(s->wideUnits(), units, size * sizeof(char16_t));
  } else if (size) {
    std::transform(units, units + size, s->narrowUnits(),
                   [](char16_t c) { return static_cast<Text::Narrow>(c); });
  }
  return Value::object(s);
}

Value makeString(Text text) {
  // A part of a wide text may be narrow.
  if (text.isWide()) return makeString(text.wide().data(), text.size());
  StrObj* s = StrObj::make(text.size(), false);
  if (!text.empty()) std::memcpy(s->narrowUnits(), text.narrow(), text.size());
  return Value::object(s);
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
