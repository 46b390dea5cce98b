// Types, symbols and evaluation: type, boundp, set, eval, read and the vl-symbol functions.
#include "args.h"
#include "builtins.h"
#include "impl.h"

namespace ovhost::lisp {

namespace {

// Null stands for no name, and typeFn turns it into nil. The switch has no default, so a compiler
// that warns about unhandled enumerators can point out a new Type without a name.
const char16_t* typeName(Type t) {
  switch (t) {
    case Type::Nil:
      return nullptr;
    case Type::Int:
      return u"INT";
    case Type::Real:
      return u"REAL";
    case Type::Str:
      return u"STR";
    case Type::Sym:
      return u"SYM";
    case Type::Cons:
      // A dotted pair is a cons too, so it also reports LIST.
      return u"LIST";
    case Type::Subr:
      return u"SUBR";
    case Type::Usubr:
      return u"USUBR";
    case Type::External:
      return u"EXRXSUBR";
    case Type::Ename:
      return u"ENAME";
    case Type::PickSet:
      return u"PICKSET";
    case Type::File:
      return u"FILE";
    case Type::CatchError:
      return u"VL-CATCH-ALL-APPLY-ERROR";
  }
  return nullptr;
}

Value typeFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const char16_t* name = typeName(args[0].type());
  return name ? interp.sym(name) : Value();
}

Value boundpFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  // Nil has a type of its own and is answered here, before symbolArg asks for a symbol.
  if (args[0].isNil()) return Value();
  // A symbol holding nil cannot be told from one that was never set; both give nil.
  return Interp::boolean(!symbolArg(interp, args[0])->value.isNil(), interp);
}

// Assigns through the same call as the setq nodes of compiled.cpp, but the symbol comes from an
// evaluated argument, so it can be computed at run time.
Value setFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  interp.impl().assign(symbolArg(interp, args[0]), args[1]);
  return args[1];
}

// The argument was already evaluated for the call, so this is a second evaluation: '(+ 1 2)
// arrives as a list and gives 3.
Value evalFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return interp.eval(args[0]);
}

// (read [string]): the first form of the string; there is no keyboard to read from.
Value readFn(Interp& interp, Args args, void*) {
  arity(interp, args, 0, 1);
  if (args.empty()) return Value();
  return interp.readOne(stringArg(interp, args[0]).str());
}

Value vlSymbolName(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return makeString(symbolArg(interp, args[0])->name);
}

// Raises no error for a symbol without a value; the result is then nil.
Value vlSymbolValue(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return symbolArg(interp, args[0])->value;
}

// Compares the type only, so nil, which has its own type, is not a symbol here.
Value vlSymbolp(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Interp::boolean(args[0].type() == Type::Sym, interp);
}

struct Entry {
  const char16_t* name;
  SubrFn fn;
};

const Entry kSymbols[] = {
    {u"type", typeFn},
    {u"boundp", boundpFn},
    {u"set", setFn},
    {u"eval", evalFn},
    {u"read", readFn},
    {u"vl-symbol-name", vlSymbolName},
    {u"vl-symbol-value", vlSymbolValue},
    {u"vl-symbolp", vlSymbolp},
};

}  // namespace

void registerSymbolBuiltins(Interp& interp) {
  for (const Entry& e : kSymbols)
    interp.defineSubr(e.name, e.fn);
}

}  // namespace ovhost::lisp
