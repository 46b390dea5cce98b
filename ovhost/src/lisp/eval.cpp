// The evaluator: forms, function calls with their arguments in an on-stack buffer, LISP
// functions with dynamically bound parameters and locals, and apply.
#include "compiled.h"
#include "impl.h"

namespace ovhost::lisp {

namespace {

bool isLambdaList(const Value& v, const Symbol* lambda) {
  return v.isCons() && v.car().type() == Type::Sym && v.car().asSymbol() == lambda;
}

// Evaluates from left to right. If a form raises, the buffer's destructor releases the values
// already pushed.
void evalArgs(Interp& interp, const Value& argForms, ArgBuffer& args) {
  for (const Value* p = &argForms; p->isCons(); p = &p->cdr())
    args.push(interp.eval(p->car()));
}

}  // namespace

// A symbol gives its current value without any check, and whatever is neither a symbol nor a cons
// evaluates to itself.
Value Interp::eval(const Value& form) {
  switch (form.type()) {
    case Type::Sym:
      return form.asSymbol()->value;
    case Type::Cons:
      return impl_->evalCall(form);
    default:
      return form;
  }
}

Value Interp::apply(const Value& function, std::span<const Value> args) {
  Impl& im = *impl_;
  // This path reaches call without going through evalCall, so it needs its own stack check.
  im.checkStack();
  return im.call(im.functionOf(function), args);
}

Value Interp::Impl::functionOf(const Value& designator) {
  switch (designator.type()) {
    case Type::Subr:
    case Type::Usubr:
    case Type::External:
      return designator;
    case Type::Sym: {
      // Looked up one level only: a symbol whose value is another symbol raises instead of being
      // followed.
      const Value& v = designator.asSymbol()->value;
      if (v.isFunction()) return v;
      if (isLambdaList(v, lambda)) return makeFunction(nullptr, v.cdr());
      interp.raise(u"no function definition: " + designator.asSymbol()->name);
    }
    default:
      if (isLambdaList(designator, lambda)) return makeFunction(nullptr, designator.cdr());
      interp.raise(u"bad function: " + interp.print(designator, true));
  }
}

Value Interp::Impl::call(const Value& fn, std::span<const Value> args) {
  switch (fn.type()) {
    case Type::Subr: {
      const SubrObj* s = fn.as<SubrObj>();
      return s->fn(interp, args, s->context);
    }
    case Type::Usubr:
      return callUsubr(*fn.as<UsubrObj>(), args);
    case Type::External: {
      const ExternalObj* e = fn.as<ExternalObj>();
      if (!e->fn) interp.raise(u"bad function: " + interp.print(fn, true));
      return e->fn->call(interp, args);
    }
    default:
      interp.raise(u"bad function: " + interp.print(fn, true));
  }
}

Value Interp::Impl::evalCall(const Value& form) {
  checkStack();
  const Value& head = form.car();
  // Only a symbol that holds a SUBR right now stays on the short path; LISP functions, externals,
  // lambda lists and computed heads go to evalOtherCall.
  if (head.type() != Type::Sym || head.asSymbol()->value.type() != Type::Subr) {
    return evalOtherCall(form);
  }
  // The common case, without a reference to the SUBR: its function and context do not
  // belong to the SUBR object, so the call is sound even if an argument redefines the symbol.
  const SubrObj* s = head.asSymbol()->value.as<SubrObj>();
  const SubrFn fn = s->fn;
  void* const context = s->context;
  if (fn == &specialFormEntry) {
    return static_cast<const SpecialForm*>(context)->fn(interp, form.cdr());
  }
  ArgBuffer args;
  evalArgs(interp, form.cdr(), args);
  return fn(interp, args.span(), context);
}

// Kept apart from evalCall so that the frames of the common case stay small: every level
// of LISP recursion passes through them.
Value Interp::Impl::evalOtherCall(const Value& form) {
  const Value& head = form.car();
  Value fn;
  if (head.type() == Type::Sym) {
    // Holding the function here keeps its object alive for the whole call. callUsubr works on a
    // reference to it and walks its body, which may redefine this very symbol.
    fn = head.asSymbol()->value;
    if (!fn.isFunction()) {
      if (!isLambdaList(fn, lambda)) {
        interp.raise(u"no function definition: " + head.asSymbol()->name);
      }
      // The old list stays alive while makeFunction reads its cdr, because fn is overwritten only
      // after the new function is returned.
      fn = makeFunction(nullptr, fn.cdr());
    }
  } else if (isLambdaList(head, lambda)) {
    fn = makeFunction(nullptr, head.cdr());
  } else {
    // A computed head is evaluated first and its result taken as the designator: in ((car fns) 3),
    // (car fns) yields the function. Any other head goes to functionOf as it stands, so a number
    // raises "bad function".
    fn = functionOf(head.isCons() ? interp.eval(head) : head);
  }
  // A control form can also arrive through a computed head, and it must still get its arguments
  // unevaluated.
  if (fn.type() == Type::Subr && fn.as<SubrObj>()->fn == &specialFormEntry) {
    return static_cast<const SpecialForm*>(fn.as<SubrObj>()->context)->fn(interp, form.cdr());
  }
  ArgBuffer args;
  evalArgs(interp, form.cdr(), args);
  if (fn.type() == Type::Usubr) return callUsubr(*fn.as<UsubrObj>(), args.span());
  return call(fn, args.span());
}

Value Interp::Impl::callUsubr(const UsubrObj& f, std::span<const Value> args) {
  // The count must match exactly, locals not included. Checking before the first bind means a
  // wrong call changes no symbol.
  if (args.size() < f.params.size()) interp.raise(u"too few arguments");
  if (args.size() > f.params.size()) interp.raise(u"too many arguments");
  // The arguments are already values, so binding one parameter cannot affect another: with
  // parameters a and b, a call (f b a) swaps them correctly. The frame restores in reverse order,
  // so a name listed twice gets its outer value back.
  BindingFrame frame;
  for (std::size_t i = 0; i < args.size(); ++i)
    frame.bind(f.params[i], args[i]);
  for (Symbol* local : f.locals)
    frame.bind(local, Value());
  // The body is prepared on the second entry, not after a first call has finished: when a function
  // calls itself, the inner call prepares and uses the body while the outer one goes on evaluating
  // plainly. A function built afresh from a lambda list for each call starts its own count.
  if (!f.prepared && ++f.calls >= 2) f.prepared = std::make_unique<Body>(interp, f.body);
  if (f.prepared) return f.prepared->run(interp);
  Value result;
  for (const Value* p = &f.body; p->isCons(); p = &p->cdr())
    result = interp.eval(p->car());
  return result;
}

UsubrObj::UsubrObj() noexcept : Object(Type::Usubr) {}
// Defined here, where compiled.h makes Body a complete type, which deleting the prepared body
// requires.
UsubrObj::~UsubrObj() = default;

Value Interp::Impl::makeFunction(Symbol* name, const Value& paramsAndBody) {
  const Value& params = paramsAndBody.car();
  if (!params.isList()) interp.badArgument(u"listp", params);
  auto* f = new UsubrObj();
  // Owns the new object from here on, so the raises below do not leak it.
  Value holder = Value::object(f);
  f->name = name;
  bool locals = false;
  // Runs until nil, not until the first non-cons, so a dotted parameter list such as (a . b) is
  // refused, whereas a dotted tail in a body is ignored.
  for (const Value* p = &params; !p->isNil(); p = &p->cdr()) {
    if (!p->isCons()) interp.badArgument(u"listp", params);
    const Value& item = p->car();
    if (item.type() != Type::Sym) interp.badArgument(u"symbolp", item);
    Symbol* s = item.asSymbol();
    // Only the first slash separates: (a / b) gives parameter a and local b. A second one is
    // handled like any other symbol in the list.
    if (s == slash && !locals) {
      locals = true;
      continue;
    }
    // Refused when the function is made, because callUsubr binds these symbols without checking.
    if (s->constant) interp.raise(u"attempt to bind a constant: " + s->name);
    (locals ? f->locals : f->params).push_back(s);
  }
  f->body = paramsAndBody.cdr();
  return holder;
}

// Does not return, and assign depends on that: it stores the value right after its check.
void Interp::Impl::refuseConstant(const Symbol* s) {
  interp.raise(u"attempt to set a constant: " + s->name);
}

}  // namespace ovhost::lisp
