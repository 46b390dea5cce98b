// LISP values: a small tagged value that owns a reference to its heap object. Integers,
// reals and nil live in the value itself; strings, conses and functions are shared,
// reference-counted objects; symbols belong to their interpreter's symbol table.
//
// The dialect has dynamic scope and no destructive list operations, so values cannot form
// cycles and reference counting frees everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "text_view.h"

namespace ovhost::lisp {

class Interp;

// The types that own a heap object come after Sym, so that owning is one comparison.
enum class Type : std::uint8_t {
  Nil,
  Int,
  Real,
  Sym,
  Str,
  Cons,
  Subr,        // built-in function
  Usubr,       // function defined in LISP (defun, lambda)
  External,    // function of a loaded module
  Ename,       // entity name
  PickSet,     // selection set
  File,        // open file descriptor
  CatchError,  // the error object of vl-catch-all-apply
};

// Base of every heap object. The count is not atomic: an interpreter lives on one thread.
// There is no virtual destructor: the type says what an object is, and the releaser frees
// it as that type, so that no object carries a table pointer (a list of a million names is
// a million conses and texts: eight bytes each of them add up).
class Object {
 public:
  explicit Object(Type t) noexcept : type_(t) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  Type type() const noexcept { return type_; }
  void retain() noexcept { ++refs_; }
  // Frees the object when the last reference goes; long chains are freed without recursion.
  void release() noexcept;
  // Drops one reference; true when it was the last (the caller then frees the object).
  bool dropReference() noexcept { return --refs_ == 0; }

 protected:
  // Only as the type it is (destroyObject in value.cpp).
  ~Object() = default;

 private:
  friend class Releaser;
  std::uint32_t refs_ = 0;
  Type type_;
};

class Symbol;

// Frees an object whose last reference has gone (see Object::release).
void freeUnreferenced(Object* o) noexcept;

// Object::release for a value's object; a free function so that the compiler never sees a
// member call that it cannot prove is on an object. Dropping a reference that is not the
// last costs no call.
inline void releaseObject(Object* o) noexcept {
  if (o && o->dropReference()) freeUnreferenced(o);
}

class Value {
 public:
  Value() noexcept : type_(Type::Nil), bits_(0) {}
  ~Value() {
    if (owns()) releaseObject(o_);
  }
  Value(const Value& v) noexcept : type_(v.type_), bits_(v.bits_) {
    if (owns()) o_->retain();
  }
  Value(Value&& v) noexcept : type_(v.type_), bits_(v.bits_) { v.type_ = Type::Nil; }
  Value& operator=(const Value& v) noexcept {
    Value copy(v);
    swap(copy);
    return *this;
  }
  Value& operator=(Value&& v) noexcept {
    Value moved(std::move(v));
    swap(moved);
    return *this;
  }
  void swap(Value& v) noexcept {
    std::swap(type_, v.type_);
    std::swap(bits_, v.bits_);
  }

  static Value integer(std::int32_t i) noexcept {
    Value v;
    v.type_ = Type::Int;
    v.i_ = i;
    return v;
  }
  static Value real(double r) noexcept {
    Value v;
    v.type_ = Type::Real;
    v.r_ = r;
    return v;
  }
  static Value symbol(Symbol* s) noexcept {
    Value v;
    v.type_ = Type::Sym;
    v.s_ = s;
    return v;
  }
  // Takes a reference to an object (which starts with no references).
  static Value object(Object* o) noexcept {
    Value v;
    if (!o) return v;
    v.type_ = o->type();
    v.o_ = o;
    o->retain();
    return v;
  }

  Type type() const noexcept { return type_; }
  bool isNil() const noexcept { return type_ == Type::Nil; }
  bool isCons() const noexcept { return type_ == Type::Cons; }
  bool isList() const noexcept { return type_ == Type::Nil || type_ == Type::Cons; }
  bool isNumber() const noexcept { return type_ == Type::Int || type_ == Type::Real; }
  bool isFunction() const noexcept {
    return type_ == Type::Subr || type_ == Type::Usubr || type_ == Type::External;
  }

  std::int32_t asInt() const noexcept { return i_; }
  double asReal() const noexcept { return r_; }
  // Int or Real as a double.
  double asNumber() const noexcept { return type_ == Type::Int ? i_ : r_; }
  Symbol* asSymbol() const noexcept { return s_; }
  Object* asObject() const noexcept { return owns() ? o_ : nullptr; }
  template <class T>
  T* as() const noexcept {
    return static_cast<T*>(o_);
  }

  // For conses; nil's car and cdr are nil.
  const Value& car() const noexcept;
  const Value& cdr() const noexcept;

  // Identity (eq): same object, same symbol, or equal numbers of the same type.
  bool eq(const Value& other) const noexcept;

 private:
  bool owns() const noexcept { return type_ > Type::Sym; }
  Type type_;
  union {
    std::uint64_t bits_;
    std::int32_t i_;
    double r_;
    Object* o_;
    Symbol* s_;
  };
};

// A text; never changed once made. Its units follow the object in the same block, one byte
// each when every unit is at most 0xFF, two bytes each otherwise: a list of a million file
// names costs a block of a hundred bytes a name, not two. Every text is made narrow when it
// can be, so a narrow and a wide text never hold the same units.
class StrObj final : public Object {
 public:
  // A text of size units, narrow or wide, whose units the caller writes before it is used.
  static StrObj* make(std::size_t size, bool wide);
  static void operator delete(void* block) noexcept { ::operator delete(block); }

  std::size_t size() const noexcept { return size_; }
  bool isWide() const noexcept { return wide_; }
  Text text() const noexcept {
    return wide_ ? Text(reinterpret_cast<const char16_t*>(this + 1), size_)
                 : Text(reinterpret_cast<const Text::Narrow*>(this + 1), size_);
  }
  Text::Narrow* narrowUnits() noexcept { return reinterpret_cast<Text::Narrow*>(this + 1); }
  char16_t* wideUnits() noexcept { return reinterpret_cast<char16_t*>(this + 1); }

  // The length up to the first NUL, which is all that a terminated copy of the text holds:
  // measured on first use and kept, for the texts handed to modules.
  std::size_t terminatedLength() const noexcept {
    if (terminated_ == kUnmeasured) terminated_ = static_cast<std::uint32_t>(text().find(u'\0'));
    return terminated_ == kNone ? size_ : terminated_;
  }

 private:
  StrObj(std::uint32_t size, bool wide) noexcept : Object(Type::Str), wide_(wide), size_(size) {}
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr std::uint32_t kUnmeasured = UINT32_MAX - 1;

  bool wide_;
  std::uint32_t size_;
  mutable std::uint32_t terminated_ = kUnmeasured;
};

class ConsObj final : public Object {
 public:
  ConsObj(Value a, Value d) noexcept : Object(Type::Cons), car(std::move(a)), cdr(std::move(d)) {}
  // Conses are made and freed by the hundred thousand: their blocks come from a cache of
  // freed ones (block_cache.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* block) noexcept;
  Value car;
  Value cdr;
};

inline const Value& nilValue() noexcept {
  static const Value nil;
  return nil;
}

inline const Value& Value::car() const noexcept {
  return type_ == Type::Cons ? static_cast<ConsObj*>(o_)->car : nilValue();
}

inline const Value& Value::cdr() const noexcept {
  return type_ == Type::Cons ? static_cast<ConsObj*>(o_)->cdr : nilValue();
}

// A text of the units given, narrow when every unit allows.
Value makeString(const char16_t* units, std::size_t size);
inline Value makeString(std::u16string_view text) {
  return makeString(text.data(), text.size());
}
// A text of the view's units (a copy: the view may be another interpreter's).
Value makeString(Text text);
inline Value cons(Value a, Value d) {
  return Value::object(new ConsObj(std::move(a), std::move(d)));
}
inline Text stringOf(const Value& v) noexcept {
  return v.as<StrObj>()->text();
}

// An interned symbol: its name in upper case and its value in its interpreter.
class Symbol {
 public:
  explicit Symbol(std::u16string n) : name(std::move(n)) {}
  std::u16string name;
  Value value;
  bool constant = false;  // nil, T and pi cannot be set
};

// Builds a proper list from the front.
class ListBuilder {
 public:
  void add(Value v);
  Value take() noexcept { return std::move(head_); }

 private:
  Value head_;
  ConsObj* tail_ = nullptr;
};

// An entity or selection-set name: two words, as the host hands them out.
class NameObj : public Object {
 public:
  NameObj(Type t, std::int64_t a, std::int64_t b) noexcept : Object(t), words{a, b} {}
  std::int64_t words[2];
};

// A selection set's name with its share of the host's hold on the set: the host keeps a set
// while any hold on it lives, so the set goes with the last value that names it (and the
// host's own holds). Copies of the value share the object; a name made again from its words
// (a module's result, another interpreter) takes a hold of its own from the host. A null
// hold names a set that is gone.
class PickSetObj final : public NameObj {
 public:
  PickSetObj(std::int64_t number, std::int64_t document, std::shared_ptr<const void> h) noexcept
      : NameObj(Type::PickSet, number, document), hold(std::move(h)) {}
  std::shared_ptr<const void> hold;
};

}  // namespace ovhost::lisp
