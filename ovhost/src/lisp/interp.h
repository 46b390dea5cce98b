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

// A special form: called with its argument forms unevaluated.
struct SpecialForm {
  const char16_t* name;
  Value (*fn)(Interp& interp, const Value& args);
};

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
  // With source lines recorded: the line at which the top-level form that failed began.
  std::uint32_t errorLine = 0;
};

// Where a list read from a text began: the text's name and the line of its "(".
struct SourceLine {
  std::u16string source;
  std::uint32_t line = 0;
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
  // The names of the symbols that have a value, beginning with the prefix (without case),
  // sorted.
  std::vector<std::u16string> boundNames(std::u16string_view prefix) const;
  Value global(std::u16string_view name);

  // Defines a built-in function under a name.
  void defineSubr(std::u16string_view name, SubrFn fn, void* context = nullptr);
  // Defines a control form (if, setq, a test's check); it lives as long as the program.
  void defineControlForm(const SpecialForm& form);

  // Reads every form of the text and evaluates it at the top level: queued expressions
  // first, notifications around each form, *error* on an uncaught error, which ends the text.
  EvalResult evalText(std::u16string_view text, std::u16string_view sourceName = u"");
  // Reads and evaluates without the top-level protocol; errors are answered, not thrown.
  EvalResult evalQuiet(std::u16string_view text);
  // Within a call: evaluates a form as vl-catch-all-apply does, so that an error is answered
  // (false, with its message) and neither raised nor handed to *error*.
  bool evalCatching(const Value& form, Value& value, std::u16string& error);

  // Source lines, for messages that name where a form stands (the test checks). Off by
  // default; while on, the reader records where each list it builds began and keeps every
  // form it read alive, so that no recorded list's memory is reused for another list.
  void recordSourceLines(bool on);
  // Where a list read while recording began; false for a list made otherwise.
  bool sourceLineOf(const Value& list, SourceLine& where) const;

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
