// The LISP interpreter of one document: its symbol table, reader, evaluator and built-in
// functions. The host embeds one per document and reaches the outside world through
// InterpHost (output, system variables, queued expressions, reactor notifications).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "value.h"

namespace ovhost::lisp {

// A LISP error on its way to the nearest catcher (vl-catch-all-apply, evalQuiet, or the top
// level of evalText, which calls *error*). evalText and evalQuiet never let it out; the calls
// made within a call (eval, apply, raise, badArgument, readOne, import) pass it on.
class LispError : public std::exception {
 public:
  explicit LispError(std::u16string m) : message(std::move(m)) {}
  const char* what() const noexcept override { return "LISP error"; }
  std::u16string message;
  bool quit = false;  // raised by (exit) / (quit): *error* sees "quit / exit abort"
  // *error* has already been called for this error (at the point where it was raised, so
  // that it saw the failing function's local variables); the top level does not call it again.
  bool reported = false;
};

using SubrFn = Value (*)(Interp& interp, std::span<const Value> args, void* context);

class SubrObj final : public Object {
 public:
  SubrObj(std::u16string n, SubrFn f, void* c) noexcept
      : Object(Type::Subr), name(std::move(n)), fn(f), context(c) {}
  std::u16string name;
  SubrFn fn;
  void* context;
};

// A function of a loaded module; the host implements the call (argument conversion, the
// handler, the result).
class ExternalFunction {
 public:
  virtual ~ExternalFunction() = default;
  virtual Value call(Interp& interp, std::span<const Value> args) = 0;
  virtual const std::u16string& name() const = 0;
};

class ExternalObj final : public Object {
 public:
  explicit ExternalObj(std::shared_ptr<ExternalFunction> f) noexcept
      : Object(Type::External), fn(std::move(f)) {}
  std::shared_ptr<ExternalFunction> fn;
};

// What the interpreter asks of the host around it.
class InterpHost {
 public:
  virtual ~InterpHost() = default;
  // Text printed by princ, prin1, print, terpri, prompt: the host's command line.
  virtual void write(std::u16string_view text) = 0;
  // getvar: false when the host has no such variable (getvar then answers nil).
  virtual bool getSysvar(std::u16string_view name, Value& value) = 0;
  // setvar: an empty answer on success, otherwise the error message to raise.
  virtual std::u16string setSysvar(std::u16string_view name, const Value& value) = 0;
  // Before each top-level form of evalText: the host evaluates its queued expressions.
  virtual void beforeTopLevel(Interp&) {}
  // Around each top-level form: the editor's LISP notifications. firstLine is the form's
  // text as read.
  virtual void lispWillStart(std::u16string_view) {}
  virtual void lispEnded() {}
  virtual void lispCancelled() {}
  // load: the POSIX path of a LISP file named by a script, empty when there is none.
  virtual std::string findLispFile(std::u16string_view name);
};

struct EvalResult {
  bool ok = true;
  Value value;           // the last form's value when ok
  std::u16string error;  // the error message when not ok
};

class Interp {
 public:
  explicit Interp(InterpHost& host);
  ~Interp();
  Interp(const Interp&) = delete;
  Interp& operator=(const Interp&) = delete;

  InterpHost& host() noexcept { return host_; }

  // The symbol of a name (case-insensitive; created on first use).
  Symbol* intern(std::u16string_view name);
  Value sym(std::u16string_view name) { return Value::symbol(intern(name)); }
  Value t() const noexcept { return Value::symbol(t_); }
  static Value boolean(bool b, const Interp& i) noexcept { return b ? i.t() : Value(); }

  void setGlobal(std::u16string_view name, Value v);
  Value global(std::u16string_view name);

  // Defines a built-in function under a name.
  void defineSubr(std::u16string_view name, SubrFn fn, void* context = nullptr);

  // Reads every form of the text and evaluates it at the top level: queued expressions
  // first, notifications around each form, *error* on an uncaught error, which ends the text.
  EvalResult evalText(std::u16string_view text, std::u16string_view sourceName = u"");
  // Reads and evaluates without the top-level protocol; errors are answered, not thrown.
  EvalResult evalQuiet(std::u16string_view text);

  // Within a call: evaluate a form, apply a function, raise an error. When the error goes to
  // a top level of evalText (no vl-catch-all-apply or evalQuiet in between), raise calls
  // *error* right away, while the failing functions' locals are still bound, then unwinds.
  Value eval(const Value& form);
  Value apply(const Value& function, std::span<const Value> args);
  [[noreturn]] void raise(std::u16string message);
  // The standard "bad argument type" error: bad argument type: <what>: <printed value>.
  [[noreturn]] void badArgument(std::u16string_view what, const Value& v);

  // Reading and printing. readOne answers the first form of the text (nil for a text
  // without one) and raises a LISP error for malformed text.
  Value readOne(std::u16string_view text);
  // prin1 form (escape true: strings quoted and escaped) or princ form.
  std::u16string print(const Value& v, bool escape);

  // A copy of a value made in another interpreter, its symbols interned here.
  Value import(const Value& v);

  // The interpreter's own state (impl.h), for its evaluator and built-in functions.
  struct Impl;
  Impl& impl() noexcept { return *impl_; }

 private:
  InterpHost& host_;
  std::unordered_map<std::u16string, std::unique_ptr<Symbol>> symbols_;
  Symbol* t_ = nullptr;
  std::unique_ptr<Impl> impl_;
  friend struct Impl;
};

}  // namespace ovhost::lisp
