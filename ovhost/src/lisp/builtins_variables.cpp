// System variables through the host (getvar, setvar) and the process environment
// (getenv, setenv).
#include "args.h"
#include "builtins.h"
#include "ovwin/env.h"

namespace ovhost::lisp {

namespace {

Value getvarFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  Value v;
  // An unsuccessful lookup gives nil, not an error, and v is then ignored.
  if (!interp.host().getSysvar(stringArg(interp, args[0]).str(), v)) return Value();
  return v;
}

Value setvarFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  // The host answers with the text of the problem, and an empty text means success. That text
  // becomes the Lisp error unchanged.
  std::u16string problem = interp.host().setSysvar(stringArg(interp, args[0]).str(), args[1]);
  if (!problem.empty()) interp.raise(std::move(problem));
  return args[1];
}

Value getenvFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  std::u16string value;
  if (!ovwin::environmentValue(stringArg(interp, args[0]).str(), value)) return Value();
  return makeString(std::move(value));
}

Value setenvFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  const std::u16string name = stringArg(interp, args[0]).str();
  const std::u16string value = stringArg(interp, args[1]).str();
  // An equals sign would end the name within the environment, and a zero unit would cut the text
  // short at c_str(). The error prints the name even when the value is at fault.
  if (name.empty() || name.find(u'=') != std::u16string::npos || name.find(u'\0') != name.npos ||
      value.find(u'\0') != value.npos) {
    interp.raise(u"bad argument value: environment variable: " + interp.print(args[0], true));
  }
  // Changes the environment of this process only, and of processes that later inherit it. An empty
  // value is passed as an empty string, not as the null pointer that would delete the variable.
  if (!SetEnvironmentVariableW(name.c_str(), value.c_str())) {
    interp.raise(u"setenv failed: " + interp.print(args[0], true));
  }
  return args[1];
}

}  // namespace

void registerVariableBuiltins(Interp& interp) {
  interp.defineSubr(u"getvar", getvarFn);
  interp.defineSubr(u"setvar", setvarFn);
  interp.defineSubr(u"getenv", getenvFn);
  interp.defineSubr(u"setenv", setenvFn);
}

}  // namespace ovhost::lisp
