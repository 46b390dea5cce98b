// The checks of test scripts (ovhost:check-equal and its kin). Each one compares, records its
// outcome with the file and line where it stands, prints a line on the command line when it
// fails, and answers T or nil. They are control forms, whose arguments reach them unevaluated:
// so each knows where it was read from (the rest of its own list), and an error in what it
// evaluates fails that check alone instead of ending the script.
#include <string>

#include "builtin_groups.h"
#include "equality.h"
#include "host_state.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

using lisp::Interp;
using lisp::Value;

// Values in messages are cut, so that a failed check on a long text stays one readable line.
constexpr std::size_t kShown = 200;

std::u16string shown(Interp& interp, const Value& v) {
  std::u16string text = interp.print(v, true);
  if (text.size() > kShown) {
    text.resize(kShown);
    text += u"...";
  }
  return text;
}

// The argument forms of a check, at most `most` of them, at least `least`.
std::vector<Value> forms(Interp& interp, const Value& args, std::size_t least, std::size_t most) {
  std::vector<Value> out;
  for (const Value* p = &args; p->isCons(); p = &p->cdr())
    out.push_back(p->car());
  if (out.size() < least) interp.raise(u"too few arguments");
  if (out.size() > most) interp.raise(u"too many arguments");
  return out;
}

// A check in progress: where it stands and what it is called.
class Check {
 public:
  Check(Interp& interp, const Value& args, const std::vector<Value>& f, std::size_t labelAt,
        const Value& describedForm)
      : interp_(interp) {
    lisp::SourceLine where;
    if (interp.sourceLineOf(args, where)) {
      outcome_.source = where.source;
      outcome_.line = where.line;
    }
    if (labelAt < f.size()) {
      Value label;
      std::u16string error;
      if (!interp.evalCatching(f[labelAt], label, error)) {
        outcome_.label = u"(the label failed: " + error + u")";
      } else {
        outcome_.label = interp.print(label, false);
      }
    } else {
      outcome_.label = shown(interp, describedForm);
    }
  }

  Value pass(Value answer) {
    outcome_.passed = true;
    record();
    return answer;
  }

  Value fail(std::u16string message) {
    outcome_.message = std::move(message);
    std::u16string line = u"\n";
    if (!outcome_.source.empty()) {
      line += outcome_.source + u":" + ovwin::fromUtf8(std::to_string(outcome_.line)) + u": ";
    } else {
      line += u"check failed: ";
    }
    line += outcome_.label + u": " + outcome_.message + u"\n";
    interp_.host().write(line);
    record();
    return Value();
  }

 private:
  void record() {
    if (HostState* h = hostState()) h->checks.push_back(outcome_);
  }
  Interp& interp_;
  CheckOutcome outcome_;
};

// Evaluates a check's operand; false with why it failed.
bool operand(Interp& interp, const Value& form, Value& value, std::u16string& why,
             std::u16string_view what) {
  std::u16string error;
  if (interp.evalCatching(form, value, error)) return true;
  why = std::u16string(what) + u" failed: " + error;
  return false;
}

// (ovhost:check-equal expected actual [label]): equal as LISP's equal compares.
Value checkEqual(Interp& interp, const Value& args) {
  const std::vector<Value> f = forms(interp, args, 2, 3);
  Check check(interp, args, f, 2, f[1]);
  Value expected;
  Value actual;
  std::u16string why;
  if (!operand(interp, f[0], expected, why, u"the expected value")) return check.fail(why);
  if (!operand(interp, f[1], actual, why, u"the call")) {
    return check.fail(u"expected " + shown(interp, expected) + u", but " + why);
  }
  if (lisp::valuesEqual(expected, actual)) return check.pass(interp.t());
  return check.fail(u"expected " + shown(interp, expected) + u", got " + shown(interp, actual));
}

// (ovhost:check-near expected actual tolerance [label]): numbers, or lists of them such as
// points, that differ by at most the tolerance.
Value checkNear(Interp& interp, const Value& args) {
  const std::vector<Value> f = forms(interp, args, 3, 4);
  Check check(interp, args, f, 3, f[1]);
  Value expected;
  Value actual;
  Value tolerance;
  std::u16string why;
  if (!operand(interp, f[2], tolerance, why, u"the tolerance")) return check.fail(why);
  if (!tolerance.isNumber()) interp.badArgument(u"numberp", tolerance);
  if (!operand(interp, f[0], expected, why, u"the expected value")) return check.fail(why);
  if (!operand(interp, f[1], actual, why, u"the call")) {
    return check.fail(u"expected " + shown(interp, expected) + u", but " + why);
  }
  if (lisp::valuesEqual(expected, actual, tolerance.asNumber())) return check.pass(interp.t());
  return check.fail(u"expected " + shown(interp, expected) + u" within " +
                    shown(interp, tolerance) + u", got " + shown(interp, actual));
}

// (ovhost:check-true value [label]) and (ovhost:check-nil value [label]).
Value checkTruth(Interp& interp, const Value& args, bool wanted) {
  const std::vector<Value> f = forms(interp, args, 1, 2);
  Check check(interp, args, f, 1, f[0]);
  Value value;
  std::u16string why;
  if (!operand(interp, f[0], value, why, u"the call")) return check.fail(why);
  if (value.isNil() != wanted) return check.pass(interp.t());
  return check.fail(wanted ? u"expected a true value, got nil"
                           : u"expected nil, got " + shown(interp, value));
}

Value checkTrue(Interp& interp, const Value& args) {
  return checkTruth(interp, args, true);
}

Value checkNil(Interp& interp, const Value& args) {
  return checkTruth(interp, args, false);
}

// (ovhost:check-error form [label]): the form raises an error. Answers its message.
Value checkError(Interp& interp, const Value& args) {
  const std::vector<Value> f = forms(interp, args, 1, 2);
  Check check(interp, args, f, 1, f[0]);
  Value value;
  std::u16string error;
  if (interp.evalCatching(f[0], value, error)) {
    return check.fail(u"expected an error, got " + shown(interp, value));
  }
  return check.pass(lisp::makeString(error));
}

// (ovhost:check-prints text form [label]): what the form prints on the command line holds
// the text. An error of the form is caught (a bad argument list prints its message and
// fails); what it prints still counts.
Value checkPrints(Interp& interp, const Value& args) {
  const std::vector<Value> f = forms(interp, args, 2, 3);
  Check check(interp, args, f, 2, f[1]);
  Value text;
  std::u16string why;
  if (!operand(interp, f[0], text, why, u"the text")) return check.fail(why);
  if (text.type() != lisp::Type::Str) interp.badArgument(u"stringp", text);
  HostState* h = hostState();
  std::u16string printed;
  std::u16string* const outer = h ? h->capture : nullptr;
  if (h) h->capture = &printed;
  Value value;
  std::u16string error;
  interp.evalCatching(f[1], value, error);
  if (h) {
    h->capture = outer;
    if (outer) outer->append(printed);
  }
  if (printed.find(lisp::stringOf(text).str()) != std::u16string::npos)
    return check.pass(interp.t());
  return check.fail(u"expected the output to hold " + shown(interp, text) + u", it was " +
                    shown(interp, lisp::makeString(printed)));
}

// (ovhost:check-summary): for checks run outside ovhost --test (a script, a session at the
// prompt), prints "N passed, N failed" for those run so far; T when every one passed and
// there was at least one.
Value checkSummary(Interp& interp, std::span<const Value> args, void*) {
  if (!args.empty()) interp.raise(u"too many arguments");
  std::size_t passed = 0;
  std::size_t failed = 0;
  if (HostState* h = hostState()) {
    for (const CheckOutcome& c : h->checks)
      ++(c.passed ? passed : failed);
  }
  interp.host().write(u"\n" + ovwin::fromUtf8(std::to_string(passed)) + u" passed, " +
                      ovwin::fromUtf8(std::to_string(failed)) + u" failed\n");
  return Interp::boolean(failed == 0 && passed > 0, interp);
}

const lisp::SpecialForm kChecks[] = {
    {u"ovhost:check-equal", checkEqual}, {u"ovhost:check-near", checkNear},
    {u"ovhost:check-true", checkTrue},   {u"ovhost:check-nil", checkNil},
    {u"ovhost:check-error", checkError}, {u"ovhost:check-prints", checkPrints},
};

}  // namespace

void registerCheckBuiltins(lisp::Interp& interp) {
  for (const lisp::SpecialForm& f : kChecks)
    interp.defineControlForm(f);
  interp.defineSubr(u"ovhost:check-summary", checkSummary);
}

}  // namespace ovhost
