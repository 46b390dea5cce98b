// Output: princ, prin1, print, terpri and prompt, to the host's command line or to a file
// opened for writing.
#include "args.h"
#include "builtins.h"
#include "file_io.h"
#include "impl.h"

namespace ovhost::lisp {

namespace {

// Writes the text to the optional file argument i, else through the host.
void emit(Interp& interp, Args args, std::size_t i, std::u16string_view text) {
  if (i < args.size() && !args[i].isNil()) {
    writeToFile(interp, args[i], text);
  } else {
    interp.impl().write(text);
  }
}

Value princFn(Interp& interp, Args args, void*) {
  arity(interp, args, 0, 2);
  if (args.empty()) return Value::symbol(interp.impl().noValue);
  emit(interp, args, 1, interp.print(args[0], false));
  return args[0];
}

Value prin1Fn(Interp& interp, Args args, void*) {
  arity(interp, args, 0, 2);
  if (args.empty()) return Value::symbol(interp.impl().noValue);
  emit(interp, args, 1, interp.print(args[0], true));
  return args[0];
}

Value printFn(Interp& interp, Args args, void*) {
  arity(interp, args, 0, 2);
  if (args.empty()) return Value::symbol(interp.impl().noValue);
  emit(interp, args, 1, u"\n" + interp.print(args[0], true) + u" ");
  return args[0];
}

Value terpriFn(Interp& interp, Args args, void*) {
  arity(interp, args, 0, 0);
  interp.impl().write(u"\n");
  return Value();
}

Value promptFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  interp.impl().write(stringArg(interp, args[0]).str());
  return Value();
}

}  // namespace

void registerOutputBuiltins(Interp& interp) {
  interp.defineSubr(u"princ", princFn);
  interp.defineSubr(u"prin1", prin1Fn);
  interp.defineSubr(u"print", printFn);
  interp.defineSubr(u"terpri", terpriFn);
  interp.defineSubr(u"prompt", promptFn);
}

}  // namespace ovhost::lisp
