// Errors: exit, quit, vl-exit-with-error, and catching with vl-catch-all-apply. *error*
// itself is an ordinary variable that the top level calls.
#include <exception>
#include <new>
#include <vector>

#include "args.h"
#include "builtins.h"
#include "impl.h"
#include "ovwin/text.h"

namespace ovhost::lisp {

namespace {

// Leaves by way of fail, never by a return. The quit flag is what tells this error apart from one
// raised with an ordinary message.
Value exitFn(Interp& interp, Args args, void*) {
  arity(interp, args, 0, 0);
  LispError e(u"quit / exit abort");
  e.quit = true;
  interp.impl().fail(std::move(e));
}

// Raises the caller's text as an ordinary error: the quit flag is not set here, unlike in exitFn.
Value vlExitWithError(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  interp.raise(stringArg(interp, args[0]).str());
}

// Applies a function to a list of arguments and turns a failure inside the call into an error
// object, which the other two vl-catch-all functions test and read. A successful call answers the
// function's own value.
Value vlCatchAllApply(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  // The arguments are unpacked before the try block, so a malformed list such as (1 2 . 3) raises
  // from here like any bad argument instead of coming back as a caught error.
  listArg(interp, args[1]);
  std::vector<Value> items;
  const Value* p = &args[1];
  for (; p->isCons(); p = &p->cdr())
    items.push_back(p->car());
  if (!p->isNil()) interp.badArgument(u"listp", args[1]);
  std::u16string message;
  {
    // The scope spans only the call and its handlers; it has ended by the time the error object is
    // made below.
    RegionScope catching(interp.impl(), Region::Catching);
    try {
      return interp.apply(args[0], items);
    } catch (const LispError& e) {
      // The text is copied out because e ends with the handler, while the object is built after
      // it.
      message = e.message;
    } catch (const std::bad_alloc&) {
      // std::bad_alloc derives from std::exception, so this handler must stay ahead of the general
      // one or it would never run.
      message = u"insufficient memory";
    } catch (const std::exception& e) {
      message = u"internal error: " + ovwin::fromUtf8(e.what());
    }
  }
  return Value::object(new CatchErrorObj(std::move(message)));
}

Value vlCatchAllErrorP(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  return Interp::boolean(args[0].type() == Type::CatchError, interp);
}

// The type must be checked before the cast, since the message is read straight from the
// CatchErrorObj.
Value vlCatchAllErrorMessage(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  if (args[0].type() != Type::CatchError) {
    interp.badArgument(u"vl-catch-all-apply-error-p", args[0]);
  }
  return makeString(args[0].as<CatchErrorObj>()->message);
}

}  // namespace

void registerErrorBuiltins(Interp& interp) {
  // *error* starts as nil, so the variable exists before a program assigns its own handler.
  interp.setGlobal(u"*error*", Value());
  interp.defineSubr(u"exit", exitFn);
  interp.defineSubr(u"quit", exitFn);
  interp.defineSubr(u"vl-exit-with-error", vlExitWithError);
  interp.defineSubr(u"vl-catch-all-apply", vlCatchAllApply);
  interp.defineSubr(u"vl-catch-all-error-p", vlCatchAllErrorP);
  interp.defineSubr(u"vl-catch-all-error-message", vlCatchAllErrorMessage);
}

}  // namespace ovhost::lisp
