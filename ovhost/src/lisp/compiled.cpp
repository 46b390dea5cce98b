// Prepared forms. Each kind of node runs one kind of form the way the evaluator and the
// control forms of control_forms.cpp run it, in the same order and with the same errors. A
// form whose shape is unusual (a dotted list, a control form with the wrong number of
// parts, a head that is not a symbol) is left to the evaluator, which then raises the error
// at the moment the form runs, as it always did.
#include "compiled.h"

#include <string_view>

#include "args.h"
#include "impl.h"
#include "number_ops.h"
#include "objects.h"

namespace ovhost::lisp {

namespace {

// Forms nested deeper than this are run by the evaluator, which checks the stack.
constexpr int kMaxDepth = 200;

bool isProperList(const Value& v) {
  const Value* p = &v;
  while (p->isCons())
    p = &p->cdr();
  return p->isNil();
}

std::size_t lengthOf(const Value& list) {
  std::size_t n = 0;
  for (const Value* p = &list; p->isCons(); p = &p->cdr())
    ++n;
  return n;
}

CodePtr prepareAt(Interp& interp, const Value& form, int depth);

std::vector<CodePtr> prepareAll(Interp& interp, const Value& forms, int depth) {
  std::vector<CodePtr> out;
  for (const Value* p = &forms; p->isCons(); p = &p->cdr())
    out.push_back(prepareAt(interp, p->car(), depth));
  return out;
}

// The forms of a body, run in order; the last one's value is the body's.
class Forms {
 public:
  Forms(Interp& interp, const Value& forms, int depth) : forms_(prepareAll(interp, forms, depth)) {}
  bool empty() const noexcept { return forms_.empty(); }
  Value run(Interp& interp) const {
    if (forms_.size() == 1) return forms_[0]->run(interp);
    return runEach(interp);
  }

 private:
  [[gnu::noinline]] Value runEach(Interp& interp) const {
    const std::size_t n = forms_.size();
    if (n == 0) return Value();
    for (std::size_t i = 0; i + 1 < n; ++i)
      forms_[i]->run(interp);
    return forms_[n - 1]->run(interp);
  }

  std::vector<CodePtr> forms_;
};

// A part of a form that is evaluated: a constant or a variable is read in place, any other
// form runs prepared.
class Arg {
 public:
  Arg(Interp& interp, const Value& form, int depth) {
    if (form.type() == Type::Sym) {
      symbol_ = form.asSymbol();
    } else if (form.isCons()) {
      code_ = prepareAt(interp, form, depth);
    } else {
      constant_ = form;
    }
  }
  Value value(Interp& interp) const {
    if (symbol_) return symbol_->value;
    if (code_) return code_->run(interp);
    return constant_;
  }
  // The value without a copy where there is one to read: valid until something else runs.
  const Value& peek(Interp& interp, Value& scratch) const {
    if (symbol_) return symbol_->value;
    if (code_) return scratch = code_->run(interp);
    return constant_;
  }
  bool runs() const noexcept { return code_ != nullptr; }

 private:
  Symbol* symbol_ = nullptr;
  CodePtr code_;
  Value constant_;
};

std::vector<Arg> argsOf(Interp& interp, const Value& forms, int depth) {
  std::vector<Arg> out;
  for (const Value* p = &forms; p->isCons(); p = &p->cdr())
    out.emplace_back(interp, p->car(), depth);
  return out;
}

class Literal final : public Code {
 public:
  explicit Literal(Value v) : value_(std::move(v)) {}
  Value run(Interp&) const override { return value_; }

 private:
  Value value_;
};

class Variable final : public Code {
 public:
  explicit Variable(Symbol* s) : symbol_(s) {}
  Value run(Interp&) const override { return symbol_->value; }

 private:
  Symbol* symbol_;
};

// A form the evaluator runs as it stands.
class Evaluated final : public Code {
 public:
  explicit Evaluated(Value form) : form_(std::move(form)) {}
  Value run(Interp& interp) const override { return interp.eval(form_); }

 private:
  Value form_;
};

// A call of whatever function the head symbol holds when the call runs. A call of one of
// the number functions of number_ops.h whose arguments are all integers is computed here.
class Call final : public Code {
 public:
  Call(Interp& interp, const Value& form, int depth)
      : form_(form), head_(form.car().asSymbol()), args_(argsOf(interp, form.cdr(), depth)) {
    const Value& fn = head_->value;
    if (fn.type() != Type::Subr) return;
    const IntegerOp op = integerOpOf(fn.as<SubrObj>()->fn);
    if (op != IntegerOp::None && static_cast<std::size_t>(operandsOf(op)) == args_.size()) {
      op_ = op;
      inlined_ = fn;
    }
  }

  Value run(Interp& interp) const override {
    if (op_ != IntegerOp::None && head_->value.asObject() == inlined_.asObject()) {
      return runInline(interp);
    }
    return runCall(interp);
  }

 private:
  [[gnu::noinline]] Value runCall(Interp& interp) const {
    const Value& fn = head_->value;
    Interp::Impl& im = interp.impl();
    im.checkStack();
    if (fn.type() == Type::Subr) {
      // As the evaluator does: the function and its context do not belong to the SUBR
      // object, so the call is sound even if an argument redefines the symbol.
      const SubrObj* s = fn.as<SubrObj>();
      const SubrFn f = s->fn;
      if (controlFormOf(*s)) return interp.eval(form_);
      void* const context = s->context;
      ArgBuffer args;
      evalArgs(interp, args);
      return f(interp, args.span(), context);
    }
    if (fn.type() == Type::Usubr || fn.type() == Type::External) {
      const Value held = fn;  // the function stays alive while its arguments run
      ArgBuffer args;
      evalArgs(interp, args);
      if (held.type() == Type::Usubr) return im.callUsubr(*held.as<UsubrObj>(), args.span());
      return im.call(held, args.span());
    }
    return interp.eval(form_);  // a lambda list, or no function: the evaluator says which
  }

  void evalArgs(Interp& interp, ArgBuffer& args) const {
    for (const Arg& a : args_)
      args.push(a.value(interp));
  }

  // The number function still named by the head: computed here for integers, otherwise
  // the function itself is called with the arguments already evaluated.
  Value runInline(Interp& interp) const {
    Value first;
    Value second;
    const Value* a = &args_[0].peek(interp, first);
    if (args_.size() == 1) {
      if (a->type() == Type::Int) return integerResult(op_, interp, a->asInt(), 0);
      return callInlined(interp, a, nullptr);
    }
    // The first argument's value is kept before the second runs, which may change it.
    if (args_[1].runs() && a != &first) a = &(first = *a);
    const Value& b = args_[1].peek(interp, second);
    if (a->type() == Type::Int && b.type() == Type::Int) {
      return integerResult(op_, interp, a->asInt(), b.asInt());
    }
    return callInlined(interp, a, &b);
  }

  [[gnu::noinline]] Value callInlined(Interp& interp, const Value* a, const Value* b) const {
    const SubrObj* s = inlined_.as<SubrObj>();
    const Value both[2] = {*a, b ? *b : Value()};
    return s->fn(interp, std::span<const Value>(both, b ? 2 : 1), s->context);
  }

  Value form_;
  Symbol* head_;
  std::vector<Arg> args_;
  IntegerOp op_ = IntegerOp::None;
  Value inlined_;  // the SUBR computed in place, held so that its address stays its own
};

// A control form, run as prepared while its name still names it; Form::runForm does the
// work.
template <class Form>
class Control : public Code {
 public:
  Control(const Value& form, const Value& subr)
      : form_(form), head_(form.car().asSymbol()), subr_(subr) {}
  Value run(Interp& interp) const final {
    if (head_->value.asObject() != subr_.asObject()) return interp.eval(form_);
    return static_cast<const Form*>(this)->runForm(interp);
  }

 protected:
  const Value& args() const noexcept { return form_.cdr(); }

 private:
  Value form_;
  Symbol* head_;
  Value subr_;  // held, so that its address never comes to name another object
};

class Quote final : public Control<Quote> {
 public:
  Quote(const Value& form, const Value& subr) : Control(form, subr) {}
  Value runForm(Interp&) const { return args().car(); }
};

class Setq final : public Control<Setq> {
 public:
  Setq(Interp& interp, const Value& form, const Value& subr, int depth) : Control(form, subr) {
    for (const Value* p = &args(); p->isCons(); p = &p->cdr().cdr())
      pairs_.push_back({p->car().asSymbol(), Arg(interp, p->cdr().car(), depth)});
  }
  Value runForm(Interp& interp) const {
    Interp::Impl& im = interp.impl();
    for (std::size_t i = 0;; ++i) {
      const Pair& pair = pairs_[i];
      Value result = pair.value.value(interp);
      if (i + 1 == pairs_.size()) {
        im.assign(pair.symbol, result);
        return result;
      }
      im.assign(pair.symbol, std::move(result));
    }
  }

 private:
  struct Pair {
    Symbol* symbol;
    Arg value;
  };
  std::vector<Pair> pairs_;
};

class SetqOne final : public Control<SetqOne> {
 public:
  SetqOne(Interp& interp, const Value& form, const Value& subr, int depth)
      : Control(form, subr),
        symbol_(args().car().asSymbol()),
        value_(interp, args().cdr().car(), depth) {}
  Value runForm(Interp& interp) const {
    Value result = value_.value(interp);
    interp.impl().assign(symbol_, result);
    return result;
  }

 private:
  Symbol* symbol_;
  Arg value_;
};

class If final : public Control<If> {
 public:
  If(Interp& interp, const Value& form, const Value& subr, int depth)
      : Control(form, subr),
        test_(interp, args().car(), depth),
        then_(interp, args().cdr().car(), depth) {
    if (args().cdr().cdr().isCons()) else_.emplace_back(interp, args().cdr().cdr().car(), depth);
  }
  Value runForm(Interp& interp) const {
    Value scratch;
    if (!test_.peek(interp, scratch).isNil()) return then_.value(interp);
    return else_.empty() ? Value() : else_[0].value(interp);
  }

 private:
  Arg test_;
  Arg then_;
  std::vector<Arg> else_;  // one or none
};

class Cond final : public Control<Cond> {
 public:
  Cond(Interp& interp, const Value& form, const Value& subr, int depth) : Control(form, subr) {
    for (const Value* p = &args(); p->isCons(); p = &p->cdr()) {
      const Value& clause = p->car();
      if (clause.isNil()) continue;  // skipped, as the evaluator skips it
      clauses_.push_back({Arg(interp, clause.car(), depth), Forms(interp, clause.cdr(), depth)});
    }
  }
  Value runForm(Interp& interp) const {
    for (const Clause& c : clauses_) {
      Value test = c.test.value(interp);
      if (test.isNil()) continue;
      return c.body.empty() ? test : c.body.run(interp);
    }
    return Value();
  }

 private:
  struct Clause {
    Arg test;
    Forms body;
  };
  std::vector<Clause> clauses_;
};

class While final : public Control<While> {
 public:
  While(Interp& interp, const Value& form, const Value& subr, int depth)
      : Control(form, subr),
        test_(interp, args().car(), depth),
        body_(interp, args().cdr(), depth) {}
  Value runForm(Interp& interp) const {
    Value result;
    Value scratch;
    while (!test_.peek(interp, scratch).isNil())
      result = body_.run(interp);
    return result;
  }

 private:
  Arg test_;
  Forms body_;
};

class Repeat final : public Control<Repeat> {
 public:
  Repeat(Interp& interp, const Value& form, const Value& subr, int depth)
      : Control(form, subr),
        count_(interp, args().car(), depth),
        body_(interp, args().cdr(), depth) {}
  Value runForm(Interp& interp) const {
    const std::int32_t n = intArg(interp, count_.value(interp));
    if (n <= 0) return Value();
    for (std::int32_t i = 1; i < n; ++i)
      body_.run(interp);
    return body_.run(interp);
  }

 private:
  Arg count_;
  Forms body_;
};

class Foreach final : public Control<Foreach> {
 public:
  Foreach(Interp& interp, const Value& form, const Value& subr, int depth)
      : Control(form, subr),
        var_(args().car().asSymbol()),
        list_(interp, args().cdr().car(), depth),
        body_(interp, args().cdr().cdr(), depth) {}
  Value runForm(Interp& interp) const {
    if (var_->constant) interp.raise(u"attempt to bind a constant: " + var_->name);
    const Value list = list_.value(interp);
    listArg(interp, list);
    BindingFrame frame;
    frame.bind(var_, Value());
    Value result;
    for (const Value* p = &list; p->isCons(); p = &p->cdr()) {
      var_->value = p->car();
      result = body_.run(interp);
    }
    return result;
  }

 private:
  Symbol* var_;
  Arg list_;
  Forms body_;
};

class Progn final : public Control<Progn> {
 public:
  Progn(Interp& interp, const Value& form, const Value& subr, int depth)
      : Control(form, subr), body_(interp, args(), depth) {}
  Value runForm(Interp& interp) const { return body_.run(interp); }

 private:
  Forms body_;
};

class AndOr final : public Control<AndOr> {
 public:
  AndOr(Interp& interp, const Value& form, const Value& subr, int depth, bool isAnd)
      : Control(form, subr), forms_(argsOf(interp, args(), depth)), and_(isAnd) {}
  Value runForm(Interp& interp) const {
    Value scratch;
    for (const Arg& a : forms_) {
      if (a.peek(interp, scratch).isNil() == and_) return and_ ? Value() : interp.t();
    }
    return and_ ? interp.t() : Value();
  }

 private:
  std::vector<Arg> forms_;
  bool and_;
};

bool allSymbolPairs(const Value& args) {
  std::size_t n = 0;
  for (const Value* p = &args; p->isCons(); p = &p->cdr(), ++n) {
    if (n % 2 == 0 && p->car().type() != Type::Sym) return false;
  }
  return n > 0 && n % 2 == 0;
}

bool allClauses(const Value& args) {
  for (const Value* p = &args; p->isCons(); p = &p->cdr()) {
    const Value& clause = p->car();
    if (!clause.isNil() && (!clause.isCons() || !isProperList(clause))) return false;
  }
  return true;
}

// A control form prepared, or null when its shape is left to the evaluator.
CodePtr prepareControl(Interp& interp, const Value& form, const Value& subr, int depth) {
  const std::u16string_view name = controlFormOf(*subr.as<SubrObj>())->name;
  const Value& args = form.cdr();
  const std::size_t n = lengthOf(args);
  if (name == u"QUOTE" && n == 1) return std::make_unique<Quote>(form, subr);
  if (name == u"SETQ" && n == 2 && allSymbolPairs(args))
    return std::make_unique<SetqOne>(interp, form, subr, depth);
  if (name == u"SETQ" && allSymbolPairs(args))
    return std::make_unique<Setq>(interp, form, subr, depth);
  if (name == u"IF" && n >= 2 && n <= 3) return std::make_unique<If>(interp, form, subr, depth);
  if (name == u"COND" && allClauses(args)) return std::make_unique<Cond>(interp, form, subr, depth);
  if (name == u"WHILE" && n >= 1) return std::make_unique<While>(interp, form, subr, depth);
  if (name == u"REPEAT" && n >= 1) return std::make_unique<Repeat>(interp, form, subr, depth);
  if (name == u"FOREACH" && n >= 2 && args.car().type() == Type::Sym)
    return std::make_unique<Foreach>(interp, form, subr, depth);
  if (name == u"PROGN") return std::make_unique<Progn>(interp, form, subr, depth);
  if (name == u"AND") return std::make_unique<AndOr>(interp, form, subr, depth, true);
  if (name == u"OR") return std::make_unique<AndOr>(interp, form, subr, depth, false);
  return nullptr;
}

CodePtr prepareAt(Interp& interp, const Value& form, int depth) {
  switch (form.type()) {
    case Type::Sym:
      return std::make_unique<Variable>(form.asSymbol());
    case Type::Cons:
      break;
    default:
      return std::make_unique<Literal>(form);
  }
  const Value& head = form.car();
  if (depth >= kMaxDepth || head.type() != Type::Sym || !isProperList(form)) {
    return std::make_unique<Evaluated>(form);
  }
  const Value& fn = head.asSymbol()->value;
  if (fn.type() == Type::Subr && controlFormOf(*fn.as<SubrObj>())) {
    CodePtr control = prepareControl(interp, form, fn, depth + 1);
    return control ? std::move(control) : std::make_unique<Evaluated>(form);
  }
  return std::make_unique<Call>(interp, form, depth + 1);
}

}  // namespace

CodePtr prepare(Interp& interp, const Value& form) {
  return prepareAt(interp, form, 0);
}

struct Body::Impl {
  Impl(Interp& interp, const Value& forms) : forms(interp, forms, 0) {}
  Forms forms;
};

Body::Body(Interp& interp, const Value& forms) : impl_(std::make_unique<Impl>(interp, forms)) {}
Body::~Body() = default;

Value Body::run(Interp& interp) const {
  return impl_->forms.run(interp);
}

}  // namespace ovhost::lisp
