// The special forms: their arguments reach them unevaluated.
#include "args.h"
#include "builtins.h"
#include "compiled.h"
#include "impl.h"

namespace ovhost::lisp {

namespace {

// The number of forms of an argument list (a dotted tail does not count).
std::size_t countForms(const Value& args) {
  std::size_t n = 0;
  for (const Value* p = &args; p->isCons(); p = &p->cdr())
    ++n;
  return n;
}

// Both limits are inclusive, and SIZE_MAX as most means no upper limit. The callers rely on least:
// after a check for 2, args.cdr().car() can be taken without testing for a cons.
void formCount(Interp& interp, const Value& args, std::size_t least, std::size_t most) {
  const std::size_t n = countForms(args);
  if (n < least) interp.raise(u"too few arguments");
  if (n > most) interp.raise(u"too many arguments");
}

// Answers the value of the last form, and nil for an empty body.
Value progn(Interp& interp, const Value& body) {
  Value result;
  for (const Value* p = &body; p->isCons(); p = &p->cdr())
    result = interp.eval(p->car());
  return result;
}

Value quoteForm(Interp& interp, const Value& args) {
  formCount(interp, args, 1, 1);
  return args.car();
}

Value functionForm(Interp& interp, const Value& args) {
  formCount(interp, args, 1, 1);
  const Value& x = args.car();
  Interp::Impl& im = interp.impl();
  // A (lambda ...) list becomes a function object, with the head dropped because makeFunction
  // expects (params body...). Other arguments, a symbol included, come back as they are and are
  // resolved only when called.
  if (x.isCons() && x.car().type() == Type::Sym && x.car().asSymbol() == im.lambda) {
    return im.makeFunction(nullptr, x.cdr());
  }
  return x;
}

Value setqForm(Interp& interp, const Value& args) {
  if (!args.isCons()) interp.raise(u"too few arguments");
  Value result;
  // Stepping over two cells is sound because the body has checked that the second one is a cons.
  // Each pair is assigned before the next is read: (setq a 1 b a) sets b to 1, and (setq a 1 b)
  // sets a before it raises.
  for (const Value* p = &args; p->isCons(); p = &p->cdr().cdr()) {
    Symbol* s = symbolArg(interp, p->car());
    if (!p->cdr().isCons()) interp.raise(u"too few arguments");
    result = interp.eval(p->cdr().car());
    interp.impl().assign(s, result);
  }
  return result;
}

Value ifForm(Interp& interp, const Value& args) {
  formCount(interp, args, 2, 3);
  const Value& rest = args.cdr();
  if (!interp.eval(args.car()).isNil()) return interp.eval(rest.car());
  return rest.cdr().isCons() ? interp.eval(rest.cdr().car()) : Value();
}

Value condForm(Interp& interp, const Value& args) {
  for (const Value* p = &args; p->isCons(); p = &p->cdr()) {
    const Value& clause = p->car();
    if (clause.isNil()) continue;
    if (!clause.isCons()) interp.badArgument(u"listp", clause);
    Value test = interp.eval(clause.car());
    if (test.isNil()) continue;
    // A clause with a test alone answers the test's value, so (cond (5)) gives 5. That is why the
    // value is kept instead of evaluating the test again.
    return clause.cdr().isCons() ? progn(interp, clause.cdr()) : test;
  }
  return Value();
}

// The loops prepare their forms (compiled.h) once they turn more than once.
Value whileForm(Interp& interp, const Value& args) {
  formCount(interp, args, 1, SIZE_MAX);
  if (interp.eval(args.car()).isNil()) return Value();
  // The evaluation above was the first turn's test, so the body runs once before the prepared test
  // does. A loop that fails its first test prepares nothing.
  const CodePtr test = prepare(interp, args.car());
  const Body body(interp, args.cdr());
  Value result = body.run(interp);
  while (!test->run(interp).isNil())
    result = body.run(interp);
  return result;
}

Value repeatForm(Interp& interp, const Value& args) {
  formCount(interp, args, 1, SIZE_MAX);
  const std::int32_t n = intArg(interp, interp.eval(args.car()));
  // Zero and negative counts run nothing and give nil. A single turn is evaluated directly, since
  // preparing pays only when forms are run again.
  if (n <= 1) return n == 1 ? progn(interp, args.cdr()) : Value();
  const Body body(interp, args.cdr());
  Value result;
  for (std::int32_t i = 0; i < n; ++i)
    result = body.run(interp);
  return result;
}

Value foreachForm(Interp& interp, const Value& args) {
  formCount(interp, args, 2, SIZE_MAX);
  Symbol* var = symbolArg(interp, args.car());
  // Checked here because BindingFrame::bind stores into the symbol without looking at its constant
  // flag.
  if (var->constant) interp.raise(u"attempt to bind a constant: " + var->name);
  // Evaluated before the variable is bound, so (foreach x x ...) walks the outer value of x.
  // Holding the list here also keeps the cells under p alive if the body reassigns the variable it
  // came from.
  const Value list = interp.eval(args.cdr().car());
  listArg(interp, list);
  const Value& body = args.cdr().cdr();
  BindingFrame frame;
  frame.bind(var, Value());
  const bool many = list.cdr().isCons();
  const std::unique_ptr<Body> prepared = many ? std::make_unique<Body>(interp, body) : nullptr;
  Value result;
  for (const Value* p = &list; p->isCons(); p = &p->cdr()) {
    // Set directly, not with another bind: the frame already holds the outer value, and binding on
    // each turn would add a saved entry per element.
    var->value = p->car();
    result = prepared ? prepared->run(interp) : progn(interp, body);
  }
  return result;
}

Value prognForm(Interp& interp, const Value& args) {
  return progn(interp, args);
}

Value andForm(Interp& interp, const Value& args) {
  for (const Value* p = &args; p->isCons(); p = &p->cdr()) {
    if (interp.eval(p->car()).isNil()) return Value();
  }
  // Answers T, not the last value: (and 1 2) gives T, and so does an empty (and).
  return interp.t();
}

Value orForm(Interp& interp, const Value& args) {
  for (const Value* p = &args; p->isCons(); p = &p->cdr()) {
    if (!interp.eval(p->car()).isNil()) return interp.t();
  }
  return Value();
}

Value lambdaForm(Interp& interp, const Value& args) {
  formCount(interp, args, 1, SIZE_MAX);
  return interp.impl().makeFunction(nullptr, args);
}

Value defunForm(Interp& interp, const Value& args) {
  // Only the name and the parameter list are required; a function with an empty body is accepted
  // and answers nil.
  formCount(interp, args, 2, SIZE_MAX);
  Symbol* name = symbolArg(interp, args.car());
  Value f = interp.impl().makeFunction(name, args.cdr());
  // The function goes into the symbol's ordinary value, so functions and variables share one slot
  // and a later setq of the name replaces the function. A constant name is refused by assign.
  interp.impl().assign(name, std::move(f));
  return Value::symbol(name);
}

const SpecialForm kForms[] = {
    {u"QUOTE", quoteForm},   {u"FUNCTION", functionForm},
    {u"SETQ", setqForm},     {u"IF", ifForm},
    {u"COND", condForm},     {u"WHILE", whileForm},
    {u"REPEAT", repeatForm}, {u"FOREACH", foreachForm},
    {u"PROGN", prognForm},   {u"AND", andForm},
    {u"OR", orForm},         {u"LAMBDA", lambdaForm},
    {u"DEFUN", defunForm},
};

}  // namespace

// Reached when a control form is called like a function, for example by Interp::apply; the
// evaluator itself compares against this address and calls the form directly. The argument values
// are put back into a list because a form's function takes its arguments that way, and it may then
// evaluate them as forms.
Value specialFormEntry(Interp& interp, std::span<const Value> args, void* context) {
  ListBuilder forms;
  for (const Value& a : args)
    forms.add(a);
  return static_cast<const SpecialForm*>(context)->fn(interp, forms.take());
}

void registerSpecialForms(Interp& interp) {
  // Taken by reference, so that defineControlForm sees the static table entry and not a copy that
  // ends with each turn.
  for (const SpecialForm& f : kForms) {
    interp.defineControlForm(f);
  }
}

}  // namespace ovhost::lisp
