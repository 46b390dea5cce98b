// The interpreter's public calls: symbols and globals, the top-level protocol of evalText,
// errors and *error*, reading, printing and copying values between interpreters.
#include "interp.h"

#include <algorithm>
#include <exception>
#include <new>
#include <numbers>

#include "builtins.h"
#include "impl.h"
#include "ovwin/text.h"
#include "paths.h"
#include "printer.h"
#include "reader.h"

namespace ovhost::lisp {

namespace {

// Symbol keys are folded one unit at a time. intern, global and boundNames all fold through here,
// which is why "foo" and "FOO" reach the same table entry.
std::u16string upperName(std::u16string_view name) {
  std::u16string key(name);
  for (char16_t& c : key)
    c = ovwin::upperUnit(c);
  return key;
}

// The message of an exception that is not a LISP error.
std::u16string messageOf(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e)) return u"insufficient memory";
  return u"internal error: " + ovwin::fromUtf8(e.what());
}

// A function object, or a list headed by the LAMBDA symbol. Comparing pointers is enough, since
// intern keeps one Symbol per name in an interpreter.
bool isCallable(const Value& v, const Symbol* lambda) {
  return v.isFunction() ||
         (v.isCons() && v.car().type() == Type::Sym && v.car().asSymbol() == lambda);
}

// Rebuilds the value for the interpreter "to". It recurses into the elements of a list but loops
// along its tail, so a long flat list needs no deep call stack; only nesting does.
Value importValue(Interp& to, const Value& v) {
  switch (v.type()) {
    case Type::Nil:
    case Type::Int:
    case Type::Real:
      return v;
    case Type::Str:
      return makeString(stringOf(v));
    case Type::Sym:
      // A symbol belongs to its interpreter's table, so only the name crosses over. The value
      // bound to it in the source interpreter does not.
      return to.sym(v.asSymbol()->name);
    case Type::Ename: {
      const NameObj* n = v.as<NameObj>();
      return Value::object(new NameObj(v.type(), n->words[0], n->words[1]));
    }
    case Type::PickSet: {
      // The copy shares the hold, so the set lives while either value does.
      const NameObj* n = v.as<NameObj>();
      const auto* held = dynamic_cast<const PickSetObj*>(n);
      return Value::object(new PickSetObj(n->words[0], n->words[1], held ? held->hold : nullptr));
    }
    case Type::CatchError:
      return Value::object(new CatchErrorObj(v.as<CatchErrorObj>()->message));
    case Type::Cons: {
      to.impl().checkStack();
      std::vector<Value> items;
      const Value* p = &v;
      // p points into the source list, which v keeps alive. The walk stops at the first tail that
      // is not a cons: nil for a proper list, an atom for a dotted one.
      for (; p->isCons(); p = &p->cdr())
        items.push_back(importValue(to, p->car()));
      Value list = importValue(to, *p);
      // Built from the back, because each cons needs its finished tail. For (1 2 . 3) the items
      // are 1 and 2 and the tail 3: first (2 . 3) is made, then (1 2 . 3).
      for (std::size_t i = items.size(); i-- > 0;)
        list = cons(std::move(items[i]), std::move(list));
      return list;
    }
    default:  // functions and files belong to their interpreter
      // As a list element, this nil holds the place, so the other elements keep their positions.
      return Value();
  }
}

}  // namespace

std::string InterpHost::findLispFile(std::u16string_view name) {
  return existingLispFile(name);
}

Interp::Impl::Impl(Interp& owner)
    : interp(owner),
      quote(owner.intern(u"QUOTE")),
      lambda(owner.intern(u"LAMBDA")),
      slash(owner.intern(u"/")),
      errorFn(owner.intern(u"*ERROR*")),
      noValue(owner.intern(u"")),
      nilName(owner.intern(u"NIL")),
      stackLimit(stackLimitOfThisThread()) {}

// Remembers whether the output ended in a newline, which writeErrorLine relies on. Empty text
// leaves that state alone, and back() would be undefined on it.
void Interp::Impl::write(std::u16string_view text) {
  if (text.empty()) return;
  interp.host().write(text);
  atLineStart = text.back() == u'\n';
}

// Breaks the line first only if earlier output left it unfinished: after "abc" the host gets a
// newline, then "; error: ..." on a line of its own.
void Interp::Impl::writeErrorLine(std::u16string_view message) {
  std::u16string line;
  if (!atLineStart) line += u"\n";
  line += u"; error: ";
  line += message;
  line += u"\n";
  write(line);
}

void Interp::Impl::runErrorHandler(std::u16string_view message) {
  // A copy, so the function stays alive even if the handler assigns something else to *error*
  // while it runs.
  const Value handler = errorFn->value;
  if (!isCallable(handler, lambda)) {
    writeErrorLine(message);
    return;
  }
  // While the flag is set, fail throws without calling *error*, so an error inside the handler
  // cannot start the handler again. The former value is put back rather than false, so that nested
  // calls keep the outer state.
  const bool wasInHandler = inErrorHandler;
  inErrorHandler = true;
  try {
    const Value arg = makeString(std::u16string(message));
    interp.apply(handler, std::span<const Value>(&arg, 1));
  } catch (const LispError& inner) {
    if (!inner.quit) writeErrorLine(inner.message);
  } catch (const std::exception& e) {
    writeErrorLine(messageOf(e));
  }
  inErrorHandler = wasInHandler;
}

// The innermost region decides. TopLevel means nothing will catch the error, so *error* runs now,
// before unwinding; under Catching it must not hear of an error that will be answered. The
// reported flag travels in the thrown copy and makes reportUncaught skip the error.
void Interp::Impl::fail(LispError error) {
  if (!error.reported && !inErrorHandler && !regions.empty() &&
      regions.back() == Region::TopLevel) {
    runErrorHandler(error.message);
    error.reported = true;
  }
  throw error;
}

void Interp::Impl::stackOverflow() {
  // Not handed to *error* here: there is no stack left to run it on. The top level calls it
  // once the stack has unwound.
  throw LispError(u"stack overflow");
}

// Takes the errors that fail did not hand over, such as a stack overflow or a C++ exception that
// evalText wrapped.
void Interp::Impl::reportUncaught(const LispError& error) {
  if (error.reported) return;
  if (inErrorHandler) {
    writeErrorLine(error.message);
  } else {
    runErrorHandler(error.message);
  }
}

// The host is kept by reference and must outlive the interpreter. Impl interns its symbols through
// this object, so it is made in the body, when the symbol table already exists.
Interp::Interp(InterpHost& host) : host_(host) {
  t_ = intern(u"T");
  t_->value = Value::symbol(t_);
  t_->constant = true;
  impl_ = std::make_unique<Impl>(*this);
  Symbol* pi = intern(u"PI");
  pi->value = Value::real(std::numbers::pi);
  pi->constant = true;
  registerSpecialForms(*this);
  registerListBuiltins(*this);
  registerNumberBuiltins(*this);
  registerStringBuiltins(*this);
  registerSymbolBuiltins(*this);
  registerOutputBuiltins(*this);
  registerVariableBuiltins(*this);
  registerFileBuiltins(*this);
  registerErrorBuiltins(*this);
}

// Defined here because destroying impl_ needs the complete Impl type, which interp.h only
// declares.
Interp::~Interp() = default;

// The table owns each Symbol through a unique_ptr, so growing the table never moves one, and the
// raw pointers held by Impl and t_ stay valid.
Symbol* Interp::intern(std::u16string_view name) {
  std::u16string key = upperName(name);
  auto it = symbols_.find(key);
  if (it != symbols_.end()) return it->second.get();
  auto symbol = std::make_unique<Symbol>(key);
  Symbol* raw = symbol.get();
  symbols_.emplace(std::move(key), std::move(symbol));
  return raw;
}

void Interp::setGlobal(std::u16string_view name, Value v) {
  intern(name)->value = std::move(v);
}

// A symbol whose value is nil counts as unbound. The prefix is folded like the keys, so "de" finds
// DEFUN. The empty name, interned by Impl, is left out.
std::vector<std::u16string> Interp::boundNames(std::u16string_view prefix) const {
  const std::u16string key = upperName(prefix);
  std::vector<std::u16string> names;
  for (const auto& [name, symbol] : symbols_) {
    if (!symbol->value.isNil() && name.starts_with(key) && !name.empty()) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Unlike intern, this adds no symbol for an unknown name. The nil answer is the same for an
// unknown name and for one bound to nil.
Value Interp::global(std::u16string_view name) {
  const auto it = symbols_.find(upperName(name));
  return it == symbols_.end() ? Value() : it->second->value;
}

// The context pointer is stored without ownership, so what it points to must last as long as the
// function can be called.
void Interp::defineSubr(std::u16string_view name, SubrFn fn, void* context) {
  Symbol* s = intern(name);
  s->value = Value::object(new SubrObj(s->name, fn, context));
}

void Interp::defineControlForm(const SpecialForm& form) {
  defineSubr(form.name, specialFormEntry, const_cast<SpecialForm*>(&form));
}

EvalResult Interp::evalText(std::u16string_view text, std::u16string_view sourceName) {
  Impl& im = *impl_;
  // Set anew on each call, as the caller may be on another thread than the one that built the
  // interpreter.
  im.stackLimit = stackLimitOfThisThread();
  RegionScope region(im, Region::TopLevel);
  Reader reader(*this, text, sourceName);
  EvalResult result;
  bool started = false;  // lispWillStart was sent for the current form
  std::size_t begin = 0;
  // Runs *error* if it is still due, then tells the host. The cancel notice goes out only if
  // lispWillStart did, so a form that cannot be read causes none. The value left by an earlier
  // form is dropped.
  auto failWith = [&](const LispError& e) {
    im.reportUncaught(e);
    if (started) host_.lispCancelled();
    result.ok = false;
    result.value = Value();
    result.error = e.message;
    if (im.lines) result.errorLine = reader.lineAt(begin);
  };
  for (;;) {
    try {
      Value form;
      std::size_t end = 0;
      begin = 0;
      if (!reader.next(form, begin, end)) break;
      host_.beforeTopLevel(*this);
      host_.lispWillStart(text.substr(begin, end - begin));
      started = true;
      result.value = eval(form);
    } catch (const LispError& e) {
      failWith(e);
      return result;
    } catch (const std::exception& e) {
      failWith(LispError(messageOf(e)));
      return result;
    }
    // Cleared before the next read; otherwise an error there would cancel a form that has already
    // ended.
    started = false;
    host_.lispEnded();
  }
  return result;
}

// The Catching region keeps fail from calling *error*. On failure value becomes nil and error gets
// the message; on success error is left as it was.
bool Interp::evalCatching(const Value& form, Value& value, std::u16string& error) {
  RegionScope catching(*impl_, Region::Catching);
  try {
    value = eval(form);
    return true;
  } catch (const LispError& e) {
    error = e.message;
  } catch (const std::exception& e) {
    error = messageOf(e);
  }
  value = Value();
  return false;
}

// Finds or adds a text's name. With "a" and "b" stored, "b" gives 1 at once, "a" gives 0 from the
// search, and "c" is appended as 2.
std::uint32_t SourceLines::sourceIndex(std::u16string_view name) {
  if (!sources.empty() && sources.back() == name)
    return static_cast<std::uint32_t>(sources.size() - 1);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i] == name) return static_cast<std::uint32_t>(i);
  }
  sources.emplace_back(name);
  return static_cast<std::uint32_t>(sources.size() - 1);
}

// Switching on twice keeps the lines recorded so far; switching off discards them.
void Interp::recordSourceLines(bool on) {
  if (!on) {
    impl_->lines.reset();
  } else if (!impl_->lines) {
    impl_->lines = std::make_unique<SourceLines>();
  }
}

bool Interp::sourceLineOf(const Value& list, SourceLine& where) const {
  const SourceLines* lines = impl_->lines.get();
  if (!lines || !list.isCons()) return false;
  // The key is the list object itself, so an equal list built elsewhere is not found.
  const auto it = lines->where.find(list.asObject());
  if (it == lines->where.end()) return false;
  where.source = lines->sources[it->second.first];
  where.line = it->second.second;
  return true;
}

EvalResult Interp::evalQuiet(std::u16string_view text) {
  Impl& im = *impl_;
  im.stackLimit = stackLimitOfThisThread();
  RegionScope region(im, Region::Catching);
  EvalResult result;
  try {
    Reader reader(*this, text);
    Value form;
    std::size_t begin = 0;
    std::size_t end = 0;
    while (reader.next(form, begin, end))
      result.value = eval(form);
  } catch (const LispError& e) {
    // Replaces the whole result, so no value from a form before the error remains.
    result = EvalResult{false, Value(), e.message};
  } catch (const std::exception& e) {
    result = EvalResult{false, Value(), messageOf(e)};
  }
  return result;
}

void Interp::raise(std::u16string message) {
  impl_->fail(LispError(std::move(message)));
}

// The value is printed escaped, so a string keeps its quotes: what "numberp" and the string a
// give: bad argument type: numberp: "a".
void Interp::badArgument(std::u16string_view what, const Value& v) {
  std::u16string m = u"bad argument type: ";
  m += what;
  m += u": ";
  printValue(m, v, true);
  raise(std::move(m));
}

Value Interp::readOne(std::u16string_view text) {
  Reader reader(*this, text);
  Value form;
  std::size_t begin = 0;
  std::size_t end = 0;
  // The answer can be ignored: without a form in the text, form is still nil.
  reader.next(form, begin, end);
  return form;
}

std::u16string Interp::print(const Value& v, bool escape) {
  std::u16string out;
  printValue(out, v, escape);
  return out;
}

Value Interp::import(const Value& v) {
  return importValue(*this, v);
}

}  // namespace ovhost::lisp
