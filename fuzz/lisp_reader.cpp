// Fuzzes the LISP reader and printer with arbitrary text, and the evaluator with the forms
// that are sure to finish.
//
// Every form read is printed, read back and printed again: the two printed texts must be
// the same. A form is then evaluated only when every function it names is one of the
// built-ins below: no loops, no definitions or assignments, no lambda, no evaluation of
// data (eval, read), no files or environment, and no subst (whose shared results can grow
// a printed value exponentially). Without these, a text such as (while T) would hang the
// fuzzer; with them, the work of a form is bounded by its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "interp.h"
#include "ovwin/text.h"
#include "reader.h"

namespace {

using ovhost::lisp::Interp;
using ovhost::lisp::LispError;
using ovhost::lisp::Reader;
using ovhost::lisp::Symbol;
using ovhost::lisp::Type;
using ovhost::lisp::Value;

class QuietHost : public ovhost::lisp::InterpHost {
 public:
  void write(std::u16string_view text) override { written += text.size(); }
  bool getSysvar(std::u16string_view, Value&) override { return false; }
  std::u16string setSysvar(std::u16string_view, const Value&) override { return u"read-only"; }
  std::string findLispFile(std::u16string_view) override { return {}; }
  std::size_t written = 0;
};

const char16_t* const kSafe[] = {
    u"quote",
    u"if",
    u"cond",
    u"progn",
    u"and",
    u"or",
    // lists
    u"car",
    u"cdr",
    u"caar",
    u"cadr",
    u"cdar",
    u"cddr",
    u"caddr",
    u"cdddr",
    u"cadddr",
    u"cons",
    u"list",
    u"append",
    u"length",
    u"vl-list-length",
    u"nth",
    u"reverse",
    u"last",
    u"member",
    u"assoc",
    u"mapcar",
    u"apply",
    u"listp",
    u"atom",
    u"null",
    u"not",
    u"vl-consp",
    u"vl-list*",
    u"vl-remove",
    u"vl-remove-if",
    u"vl-remove-if-not",
    u"vl-member-if",
    u"vl-member-if-not",
    u"vl-some",
    u"vl-every",
    u"vl-position",
    u"vl-sort",
    u"eq",
    u"equal",
    // numbers
    u"+",
    u"-",
    u"*",
    u"/",
    u"rem",
    u"~",
    u"1+",
    u"1-",
    u"abs",
    u"min",
    u"max",
    u"gcd",
    u"expt",
    u"sqrt",
    u"exp",
    u"log",
    u"sin",
    u"cos",
    u"atan",
    u"fix",
    u"float",
    u"zerop",
    u"minusp",
    u"numberp",
    u"boole",
    u"logand",
    u"logior",
    u"lsh",
    u"=",
    u"/=",
    u"<",
    u">",
    u"<=",
    u">=",
    // strings and symbols
    u"strcat",
    u"strlen",
    u"substr",
    u"strcase",
    u"ascii",
    u"chr",
    u"atoi",
    u"atof",
    u"itoa",
    u"vl-string-search",
    u"vl-string-subst",
    u"vl-string-trim",
    u"vl-string-left-trim",
    u"vl-string-right-trim",
    u"vl-string-position",
    u"vl-string->list",
    u"vl-list->string",
    u"vl-prin1-to-string",
    u"vl-princ-to-string",
    u"type",
    u"boundp",
    u"vl-symbol-name",
    u"vl-symbol-value",
    u"vl-symbolp",
    // output and errors
    u"princ",
    u"prin1",
    u"print",
    u"terpri",
    u"prompt",
    u"exit",
    u"quit",
    u"vl-exit-with-error",
    u"vl-catch-all-apply",
    u"vl-catch-all-error-p",
    u"vl-catch-all-error-message",
};

bool safeToEvaluate(const Value& form, const std::unordered_set<const Symbol*>& safe) {
  std::vector<const Value*> pending{&form};
  while (!pending.empty()) {
    const Value* v = pending.back();
    pending.pop_back();
    if (v->isCons()) {
      pending.push_back(&v->car());
      pending.push_back(&v->cdr());
    } else if (v->type() == Type::Sym) {
      const Symbol* s = v->asSymbol();
      if (s->value.isFunction() && !safe.count(s)) return false;
    }
  }
  return true;
}

// The safe forms change nothing but the symbol table, so an interpreter serves many inputs;
// it is renewed now and then so that the symbols of earlier inputs do not pile up.
struct Session {
  QuietHost host;
  Interp interp{host};
  std::unordered_set<const Symbol*> safe;
  int inputs = 0;
  Session() {
    for (const char16_t* name : kSafe)
      safe.insert(interp.intern(name));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<Session> session;
  if (!session || ++session->inputs > 1000) session = std::make_unique<Session>();
  Interp& interp = session->interp;
  const std::unordered_set<const Symbol*>& safe = session->safe;
  const std::u16string text =
      ovwin::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

  Reader reader(interp, text);
  for (;;) {
    Value form;
    std::size_t begin = 0;
    std::size_t end = 0;
    try {
      if (!reader.next(form, begin, end)) break;
    } catch (const LispError&) {
      break;  // malformed text: an error, as it should be
    }
    if (begin > end || end > text.size()) std::abort();

    const std::u16string printed = interp.print(form, true);
    try {
      if (interp.print(interp.readOne(printed), true) != printed) std::abort();
    } catch (const LispError&) {
      std::abort();  // a printed value must read back
    }

    if (!safeToEvaluate(form, safe)) continue;
    try {
      const Value result = interp.eval(form);
      interp.print(result, false);
    } catch (const LispError&) {
    }
  }
  return 0;
}
