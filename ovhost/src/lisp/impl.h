// The interpreter's own state behind Interp: the symbols it needs by pointer, the catchers
// that decide who handles an error, the stack limit, and the evaluator's internal calls.
// Only the interpreter's sources and its built-in functions use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "interp.h"
#include "objects.h"

namespace ovhost::lisp {

// What encloses the running code: a top level of evalText, whose errors go to *error*, or a
// catcher that answers errors as values (vl-catch-all-apply, evalQuiet).
enum class Region : std::uint8_t { TopLevel, Catching };

// The function of every special form's SUBR. The evaluator recognises it and hands the
// form's arguments over unevaluated; called through apply, the arguments are used as forms.
Value specialFormEntry(Interp& interp, std::span<const Value> args, void* context);

// The control form (quote, setq, if, ...) that a SUBR is, or null for a function.
inline const SpecialForm* controlFormOf(const SubrObj& subr) noexcept {
  return subr.fn == &specialFormEntry ? static_cast<const SpecialForm*>(subr.context) : nullptr;
}

// The lists read while source lines are recorded, and the forms that keep them alive.
struct SourceLines {
  std::unordered_map<const Object*, std::pair<std::uint32_t, std::uint32_t>> where;  // source, line
  std::vector<std::u16string> sources;
  std::vector<Value> kept;
  // The index of a text's name, added when new.
  std::uint32_t sourceIndex(std::u16string_view name);
};

struct Interp::Impl {
  explicit Impl(Interp& owner);

  Interp& interp;
  Symbol* quote;
  Symbol* lambda;
  Symbol* slash;    // separates parameters from locals
  Symbol* errorFn;  // *ERROR*
  Symbol* noValue;  // the symbol with an empty name that (princ) answers: prints nothing
  Symbol* nilName;  // the name NIL, which the reader reads as nil
  std::vector<Region> regions;
  bool inErrorHandler = false;
  bool atLineStart = true;  // the last text written ended a line
  std::uintptr_t stackLimit = 0;
  std::unique_ptr<SourceLines> lines;  // null unless source lines are recorded

  // Output through the host.
  void write(std::u16string_view text);

  // Evaluates a cons form.
  Value evalCall(const Value& form);
  [[gnu::noinline]] Value evalOtherCall(const Value& form);
  // A callable value for a function designator: a function, a symbol naming one, or a
  // (lambda ...) list. Raises "no function definition" or "bad function".
  Value functionOf(const Value& designator);
  Value call(const Value& function, std::span<const Value> args);
  Value callUsubr(const UsubrObj& f, std::span<const Value> args);
  // A function from (params body...); name is the defun's symbol or null.
  Value makeFunction(Symbol* name, const Value& paramsAndBody);
  // setq and set: refuses constants.
  void assign(Symbol* s, Value v) {
    if (s->constant) refuseConstant(s);
    s->value = std::move(v);
  }
  [[noreturn]] void refuseConstant(const Symbol* s);

  // Raises "stack overflow" when the C++ stack is nearly used up.
  void checkStack() {
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < stackLimit) {
      stackOverflow();
    }
  }
  [[noreturn]] void stackOverflow();
  // Throws the error; first calls *error* when the error goes to a top level.
  [[noreturn]] void fail(LispError error);
  // The top level's handling of an error that *error* has not seen yet.
  void reportUncaught(const LispError& error);
  // Calls *error* with the message, or prints "; error: <message>"; never throws.
  void runErrorHandler(std::u16string_view message);
  void writeErrorLine(std::u16string_view message);
};

// Keeps a region on the stack of regions for the time of a scope.
class RegionScope {
 public:
  RegionScope(Interp::Impl& impl, Region r) : impl_(impl) { impl.regions.push_back(r); }
  ~RegionScope() { impl_.regions.pop_back(); }
  RegionScope(const RegionScope&) = delete;
  RegionScope& operator=(const RegionScope&) = delete;

 private:
  Interp::Impl& impl_;
};

// Binds symbols for the time of a scope (function parameters, locals, foreach) and puts
// their old values back on every way out, errors included.
class BindingFrame {
 public:
  BindingFrame() = default;
  BindingFrame(const BindingFrame&) = delete;
  BindingFrame& operator=(const BindingFrame&) = delete;
  ~BindingFrame() {
    for (std::size_t i = more_.size(); i-- > 0;)
      more_[i].sym->value = std::move(more_[i].old);
    for (std::size_t i = count_; i-- > 0;)
      inline_[i].sym->value = std::move(inline_[i].old);
  }
  void bind(Symbol* s, Value v) {
    Saved* slot;
    if (count_ < kInline) {
      slot = &inline_[count_++];
    } else {
      slot = &more_.emplace_back();
    }
    slot->sym = s;
    slot->old = std::move(s->value);
    s->value = std::move(v);
  }

 private:
  struct Saved {
    Symbol* sym = nullptr;
    Value old;
  };
  static constexpr std::size_t kInline = 8;
  Saved inline_[kInline];
  std::size_t count_ = 0;
  std::vector<Saved> more_;
};

// Evaluated arguments of a call: on the stack for the usual few, on the heap beyond. The
// stack slots are constructed only as they are used.
class ArgBuffer {
 public:
  ArgBuffer() = default;
  ArgBuffer(const ArgBuffer&) = delete;
  ArgBuffer& operator=(const ArgBuffer&) = delete;
  ~ArgBuffer() {
    for (std::size_t i = 0; i < count_; ++i)
      slot(i)->~Value();
  }
  void push(Value v) {
    if (!more_ && count_ < kInline) {
      new (slot(count_)) Value(std::move(v));
      ++count_;
      return;
    }
    if (!more_) {
      more_ = std::make_unique<std::vector<Value>>();
      more_->reserve(kInline * 2);
      for (std::size_t i = 0; i < count_; ++i)
        more_->push_back(std::move(*slot(i)));
    }
    more_->push_back(std::move(v));
  }
  std::span<const Value> span() const noexcept {
    return !more_ ? std::span<const Value>(slot(0), count_)
                  : std::span<const Value>(more_->data(), more_->size());
  }

 private:
  static constexpr std::size_t kInline = 8;
  Value* slot(std::size_t i) noexcept {
    return std::launder(reinterpret_cast<Value*>(storage_)) + i;
  }
  const Value* slot(std::size_t i) const noexcept {
    return std::launder(reinterpret_cast<const Value*>(storage_)) + i;
  }
  alignas(Value) unsigned char storage_[kInline * sizeof(Value)];
  std::size_t count_ = 0;
  std::unique_ptr<std::vector<Value>> more_;  // made only for a call of more than kInline
};

// The lowest address the evaluator lets this thread's stack reach.
std::uintptr_t stackLimitOfThisThread() noexcept;

}  // namespace ovhost::lisp
