// The evaluator: special forms, functions defined in LISP, dynamic scope, function
// designators, external functions, deep recursion and copying values between interpreters.
#include <memory>
#include <string>

#include "lisp_fixture.h"

namespace lisptest {

namespace {

using ovhost::lisp::ExternalFunction;
using ovhost::lisp::ExternalObj;

// Each row starts with no globals set by the others, so a row may rebind anything. Setq assigns
// its pairs left to right, which is why b sees the new a and becomes 2. A cond clause without a
// body answers its test (5), while and/or answer T or nil instead of the deciding value. A zero or
// negative repeat runs no turn and answers nil.
TEST(Evaluator, SpecialForms) {
  // In the while rows s takes i before i grows: 0+1+2+3+4 leaves s at 10, and the loop answers its
  // last body value, the 5 just stored in i. Foreach binds its variable only for the loop, so the
  // x set before it is OUTER again afterwards.
  expectCases({
      {"(setq a 1 b (+ a 1)) (list a b)", "(1 2)"},
      {"(setq a)", "error: too few arguments"},
      {"(setq)", "error: too few arguments"},
      {"(setq 1 2)", "error: bad argument type: symbolp: 1"},
      {"(setq t 1)", "error: attempt to set a constant: T"},
      {"(setq pi 3)", "error: attempt to set a constant: PI"},
      {"(list (if nil 1 2) (if nil 1) (if 0 1 2) (if '(x) 1))", "(2 nil 1 1)"},
      {"(if t)", "error: too few arguments"},
      {"(if 1 2 3 4)", "error: too many arguments"},
      {"(cond (nil 1) ((= 1 1) 2 3) (t 4))", "3"},
      {"(cond (nil 1) (5))", "5"},
      {"(cond)", "nil"},
      {"(cond (nil) 1)", "error: bad argument type: listp: 1"},
      {"(setq i 0 s 0) (while (< i 5) (setq s (+ s i) i (1+ i)))", "5"},
      {"(setq i 0 s 0) (while (< i 5) (setq s (+ s i) i (1+ i))) s", "10"},
      {"(while nil 1)", "nil"},
      {"(setq n 0) (repeat 4 (setq n (+ n 2)))", "8"},
      {"(list (repeat 0 1) (repeat -3 1))", "(nil nil)"},
      {"(repeat 1.5 1)", "error: bad argument type: fixnump: 1.5"},
      {"(setq s 0) (foreach x '(1 2 3) (setq s (+ s x))) s", "6"},
      {"(foreach x '(1 2) (* x 10))", "20"},
      {"(setq x 'outer) (foreach x '(1 2) x) x", "OUTER"},
      {"(foreach x 5 x)", "error: bad argument type: listp: 5"},
      {"(foreach 1 '(1) 1)", "error: bad argument type: symbolp: 1"},
      {"(list (progn 1 2 3) (progn))", "(3 nil)"},
      {"(list (and 1 2) (and 1 nil) (and) (or nil 2) (or nil nil) (or))", "(T nil T T nil nil)"},
      {"(setq z 0) (or 1 (setq z 1)) (and nil (setq z 2)) z", "0"},
      {"(list (quote a) 'b (function car))", "(A B CAR)"},
      {"(quote)", "error: too few arguments"},
      {"(quote a b)", "error: too many arguments"},
  });
}

// Functions are ordinary values of symbols: `+` or even `if` can be stored under another name and
// called through it, and so can a quoted lambda list. Names after the slash are locals and do not
// count as arguments, so (f 4) satisfies (a / b). The argument count is checked when the function
// is called, not when it is defined.
TEST(Evaluator, FunctionsDefinedInLisp) {
  // A special form reached through apply still takes its arguments unevaluated, so (apply 'quote
  // '(x)) answers X and not the value of x.
  expectCases({
      {"(defun sq (x) (* x x))", "SQ"},
      {"(defun sq (x) (* x x)) (list (sq 5) (type sq))", "(25 USUBR)"},
      {"(defun f () 1) (f)", "1"},
      {"(defun f ()) (f)", "nil"},
      {"(defun f (a b) a) (f 1)", "error: too few arguments"},
      {"(defun f (a b) a) (f 1 2 3)", "error: too many arguments"},
      {"(defun f (a / b) (setq b (* a 2)) (list a b)) (f 4)", "(4 8)"},
      {"(defun C:Hello () \"hi\") (list (c:hello) (type C:HELLO))", "(\"hi\" USUBR)"},
      {"(defun f (1) 1)", "error: bad argument type: symbolp: 1"},
      {"(defun f x 1)", "error: bad argument type: listp: X"},
      {"(defun f (t) 1)", "error: attempt to bind a constant: T"},
      {"(defun 5 () 1)", "error: bad argument type: symbolp: 5"},
      {"(defun fact (n) (if (< n 2) 1 (* n (fact (1- n))))) (fact 10)", "3628800"},
      {"((lambda (x y) (+ x y)) 1 2)", "3"},
      {"(type (lambda (x) x))", "USUBR"},
      {"(mapcar '(lambda (x) (* x x)) '(1 2 3))", "(1 4 9)"},
      {"(mapcar (function (lambda (x) (1+ x))) '(1 2))", "(2 3)"},
      {"(apply '(lambda (a b) (list b a)) '(1 2))", "(2 1)"},
      {"(setq f '(lambda (x) (* 2 x))) (f 21)", "42"},
      {"((if t + -) 5 3)", "8"},
      {"(setq plus +) (plus 1 2)", "3"},
      {"(setq my-if if) (my-if nil 1 2)", "2"},
      {"(apply 'quote '(x))", "X"},
      {"(foo 1)", "error: no function definition: FOO"},
      {"(apply 'foo nil)", "error: no function definition: FOO"},
      {"(1 2)", "error: bad function: 1"},
      {"(\"s\")", "error: bad function: \"s\""},
      {"(apply 5 nil)", "error: bad function: 5"},
      {"(list unbound-symbol (eval 'unbound-symbol))", "(nil nil)"},
  });
}

// Loop bodies and functions called more than once run prepared: what a name means is still
// read on every turn, integer arithmetic done in place keeps the functions' results and
// errors, and a malformed form fails only when it runs.
TEST(Evaluator, PreparedCodeMeansWhatTheFormsMean) {
  // Many rows call the function once with plain arguments first, so that the later calls are the
  // ones running prepared. Results are consed onto r, so the newest turn stands first: (-1 3) is
  // 1+2 on the first turn and 1-2 after `+` became `-`. Integers wrap at 32 bits: 2147483647+1
  // gives -2147483648, and 65536*65536 gives 0. In (+ i (setq i 5)) the first i must be read
  // before the setq runs, giving 1+5=6; reading it late would give 10.
  expectCases({
      {"(defun f () 1) (setq r nil) (repeat 2 (setq r (cons (f) r)) (defun f () 2)) r", "(2 1)"},
      {"(setq r nil) (repeat 2 (setq r (cons (+ 1 2) r)) (setq + -)) r", "(-1 3)"},
      {"(setq r nil) (repeat 2 (setq r (cons (if t 'a 'b) r)) (setq if list)) r", "((T A B) A)"},
      {"(setq r nil) (repeat 2 (setq r (cons (1+ 1) r)) (defun 1+ (x) 'mine)) r", "(MINE 2)"},
      {"(defun g (a) (+ a 1)) (g 0) (list (g 2147483647) (g 1.5) (g -1))", "(-2147483648 2.5 0)"},
      {"(defun g (a) (+ a 1)) (g 0) (g \"x\")", "error: bad argument type: numberp: \"x\""},
      {"(defun g (a) (- a 1)) (g 0) (list (g -2147483648) (g 0.5))", "(2147483647 -0.5)"},
      {"(defun g (a b) (* a b)) (g 1 1) (list (g 65536 65536) (g 3 2.0))", "(0 6.0)"},
      {"(defun c (a b) (list (< a b) (> a b) (= a b) (/= a b) (<= a b) (>= a b)))"
       "(list (c 1 2) (c 2 2) (c 2.5 2) (c \"a\" \"b\"))",
       "((T nil nil T T nil) (nil nil T nil T T) (nil T nil T nil T) (T nil nil T T nil))"},
      {"(defun c (a) (< a 'x)) (c 1) (c 1)", "error: bad argument type: numberp: X"},
      {"(defun h () (setq i 1) (+ i (setq i 5))) (h) (h)", "6"},
      {"(defun h () (setq i 1) (list i (setq i 5) i)) (h) (h)", "(1 5 5)"},
      {"(defun k () (nosuch 1)) (list (vl-catch-all-error-message (vl-catch-all-apply 'k nil))"
       "(vl-catch-all-error-message (vl-catch-all-apply 'k nil)))",
       "(\"no function definition: NOSUCH\" \"no function definition: NOSUCH\")"},
      {"(defun m (x) (if x (setq) 1)) (list (m nil) (m nil) (m nil)) (m t)",
       "error: too few arguments"},
      {"(defun m (x) (cond (x (1+ x)) (5))) (list (m nil) (m 1))", "(5 2)"},
      {"(defun m (x) (cond (nil 1) x)) (m 1) (m 2)", "error: bad argument type: listp: X"},
      {"(defun m (x) (setq a x b (1+ a))) (m 1) (list (m 5) a b)", "(6 5 6)"},
      {"(defun m (x) (setq pi x)) (m 1)", "error: attempt to set a constant: PI"},
      {"(defun m (l / s) (setq s 0) (foreach e l (setq s (+ s e))) s) (m '(1)) (m '(1 2 3))", "6"},
      {"(defun m (l) (foreach t l 1)) (m nil) (m '(1))", "error: attempt to bind a constant: T"},
      {"(defun m (x / i) (setq i 0) (while (< i x) (setq i (1+ i))) i) (m 1) (m 7)", "7"},
      {"(defun m (x) (repeat x 'a)) (m 1) (list (m 0) (m 3))", "(nil A)"},
      {"(defun m (x) (list (and x 1) (or x 2) (and) (or))) (m nil) (list (m nil) (m 5))",
       "((nil T T nil) (T T T nil))"},
      {"(defun m (x) (quote (a b))) (m 1) (eq (m 1) (m 2))", "T"},
      {"(defun m (f) (f 3)) (m 1+) (list (m 1+) (m '(lambda (x) (* x x))))", "(4 9)"},
      {"(defun m (f) (f 3)) (m 1+) (m 'abs)", "error: no function definition: F"},
      {"(defun m () (5 1)) (m)", "error: bad function: 5"},
  });
}

// Bindings belong to the call that is running, not to the text of a function. A parameter or local
// hides the older value until its function is left, normally or by an error, and then the older
// value must be back.
TEST_F(LispTest, ScopeIsDynamicAndRestoredOnEveryWayOut) {
  // Show has no x of its own, so inside f it finds PARAM, and GLOBAL once f has returned. The setq
  // of y changes f's local and leaves the global y alone.
  EXPECT_EQ(eval("(setq x 'global y 'global-y)"
                 "(defun show () x)"
                 "(defun f (x / y) (setq y 'local) (list (show) y))"
                 "(list (f 'param) (show) y)"),
            "((PARAM LOCAL) GLOBAL GLOBAL-Y)");
  // An error leaves through three functions and a foreach; every binding comes back.
  EXPECT_EQ(eval("(defun inner (x / y) (setq y 2) (car x))"
                 "(defun outer (x / y) (setq y 1) (foreach e '(1) (inner x)))"
                 "(vl-catch-all-error-p (vl-catch-all-apply 'outer '(5)))"),
            "T");
  // The car of 5 failed while inner's y was 2, outer's y was 1 and e was 1. E had no value before
  // the loop, so it must be nil again, not 1.
  EXPECT_EQ(eval("(list x y e)"), "(GLOBAL GLOBAL-Y nil)");
  // The same failure, now with no vl-catch-all-apply in the script to stop it: it ends the
  // top-level evaluation, and the bindings have to be restored on that way out too.
  EXPECT_FALSE(top("(outer 5)").ok);
  EXPECT_EQ(eval("(list x y e)"), "(GLOBAL GLOBAL-Y nil)");
  // More parameters and locals than the frame keeps inline.
  EXPECT_EQ(eval("(setq a 0 j 0)"
                 "(defun many (a b c d e f g h i / j k l) (setq j (list a i)) j)"
                 "(list (many 1 2 3 4 5 6 7 8 9) a j)"),
            "((1 9) 0 0)");
}

// Runaway recursion must end as a LISP error that the interpreter survives. The calls below
// therefore share one interpreter, and each relies on the overflow before it having been unwound
// completely.
TEST_F(LispTest, DeepRecursionIsAnErrorNotACrash) {
  EXPECT_EQ(eval("(defun down (n) (if (= n 0) 0 (1+ (down (1- n))))) (down 100)"), "100");
  EXPECT_EQ(eval("(down 10000000)"), "error: stack overflow");
  // N is nil because every level's binding was undone, and (down 50) works because the depth used
  // by the failed call was given back.
  EXPECT_EQ(eval("(list n (down 50))"), "(nil 50)");
  // The call in tail position still uses up depth. If it were turned into a jump, this endless
  // loop would never return and the test would hang.
  EXPECT_EQ(eval("(defun loop (x) (loop x)) (loop 1)"), "error: stack overflow");
  // Here the recursion passes through a built-in: mapcar hands m the same 1 again, so calls made
  // by mapcar must count towards the depth as well. The apply row below does the same for apply.
  EXPECT_EQ(eval("(defun m (l) (mapcar 'm (list l))) (m 1)"), "error: stack overflow");
  EXPECT_EQ(eval("(defun ap (x) (apply 'ap (list x))) (ap 1)"), "error: stack overflow");
  // A 100 000 levels deep form, made by the program: evaluating it overflows; printing,
  // comparing, copying and freeing it do not.
  EXPECT_EQ(eval("(setq x 0 y 0 z 1)"
                 "(repeat 100000 (setq x (list '1+ x) y (list '1+ y) z (list '1+ z)))"
                 "(list (equal x y) (equal x z) (strlen (vl-prin1-to-string x)))"),
            "(T nil 500001)");
  // X is a 0 inside 100000 levels of (1+ ...). Each level prints as five characters, four before
  // its content and one after, so with the 0 the length above is 500001.
  EXPECT_EQ(eval("(eval x)"), "error: stack overflow");
  EXPECT_EQ(eval("(subst 2 0 y)"), "error: stack overflow");
  FakeHost otherHost;
  Interp other(otherHost);
  // The import is called straight from C++, not through evalQuiet, so nothing turns the error into
  // a result and it arrives as a thrown LispError.
  EXPECT_THROW(other.import(interp.global(u"x")), ovhost::lisp::LispError);
  // Clearing the globals lets go of the deep forms; answering DONE shows that the interpreter got
  // past that and still evaluates.
  EXPECT_EQ(eval("(setq x nil y nil z nil) 'done"), "DONE");
}

// A function implemented in C++ that lists its arguments, so a test can see exactly which values
// arrived and in which order. Called with none it raises, which gives the tests an error that
// starts outside LISP code.
class Echo : public ExternalFunction {
 public:
  Value call(Interp& interp, std::span<const Value> args) override {
    if (args.empty()) interp.raise(u"ECHO: the function failed");
    ovhost::lisp::ListBuilder b;
    for (const Value& a : args)
      b.add(a);
    return b.take();
  }
  const std::u16string& name() const override { return name_; }

 private:
  // Kept as a member because name() answers a reference, which a string made inside that call
  // would not outlive.
  std::u16string name_ = u"ECHO";
};

// Once stored in a global, the function is used like a built-in: called by name, mapped through
// its symbol, and caught when it fails.
TEST_F(LispTest, ExternalFunctionsAreCalledWithEvaluatedArguments) {
  interp.setGlobal(u"echo", Value::object(new ExternalObj(std::make_shared<Echo>())));
  EXPECT_EQ(eval("(echo 1 (+ 1 1) \"a\")"), "(1 2 \"a\")");
  EXPECT_EQ(eval("(type echo)"), "EXRXSUBR");
  // The text after the @ differs between runs, so only the fixed beginning is looked for.
  EXPECT_NE(eval("(vl-prin1-to-string echo)").find("#<EXRXSUBR @"), std::string::npos);
  EXPECT_EQ(eval("(length (echo 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20))"), "20");
  EXPECT_EQ(eval("(mapcar 'echo '(1 2))"), "((1) (2))");
  EXPECT_EQ(eval("(echo)"), "error: ECHO: the function failed");
  // The message comes back as a LISP string, so its printed form has quotes around it, unlike the
  // uncaught error above.
  EXPECT_EQ(eval("(vl-catch-all-error-message (vl-catch-all-apply 'echo nil))"),
            "\"ECHO: the function failed\"");
}

// A value from one interpreter may not be used directly in another, since symbols belong to the
// interpreter that interned them. Import builds an equivalent value; the built-in and the lambda
// at the end of the list have none and become nil.
TEST_F(LispTest, ImportCopiesValuesOfAnotherInterpreter) {
  FakeHost otherHost;
  Interp other(otherHost);
  const auto r = other.evalQuiet(u"(list 1 2.5 \"s\" 'sym '(a . (b . c)) car (lambda (x) x))");
  ASSERT_TRUE(r.ok);
  const Value copy = interp.import(r.value);
  EXPECT_EQ(interp.print(copy, true), u"(1 2.5 \"s\" SYM (A B . C) nil nil)");
  // The fourth element must be this interpreter's own SYM, or comparing it with eq and looking up
  // its value would miss.
  EXPECT_EQ(copy.cdr().cdr().cdr().car().asSymbol(), interp.intern(u"sym"));
  // The third element, the string, has to be a new object and not one shared by both interpreters.
  EXPECT_NE(copy.cdr().cdr().car().asObject(), r.value.cdr().cdr().car().asObject());
}

// An unset symbol evaluates to nil, and the type of nil is nil, so five nils mean that the bare
// interpreter defines none of these names.
TEST_F(LispTest, TheHostDefinesTheFunctionsThatNeedItsSettings) {
  EXPECT_EQ(eval("(mapcar 'type (list wcmatch rtos angtos angtof distof))"),
            "(nil nil nil nil nil)");
}

TEST_F(LispTest, GlobalsAndBuiltinsFromTheHost) {
  // The built-in below receives this through its context pointer. The lambda captures nothing, so
  // the pointer is its only way to outside state, and what it points to must still exist whenever
  // the function is called.
  static int offset = 0;
  interp.setGlobal(u"hostVar", Value::integer(7));
  // The name was given as hostVar and is found as HOSTVAR and HostVar: case does not matter from
  // LISP or from C++.
  EXPECT_EQ(eval("HOSTVAR"), "7");
  EXPECT_EQ(interp.print(interp.global(u"HostVar"), true), u"7");
  EXPECT_TRUE(interp.global(u"never-mentioned").isNil());
  interp.defineSubr(
      u"twice",
      [](Interp& i, std::span<const Value> args, void* context) -> Value {
        // The definition states no argument count, so the function has to check it before reading
        // args[0].
        if (args.size() != 1) i.raise(u"too few arguments");
        return Value::integer(args[0].asInt() * 2 + *static_cast<int*>(context));
      },
      &offset);
  // With offset 0, (twice 4) is 4*2+0 = 8.
  EXPECT_EQ(eval("(list (twice 4) (type twice))"), "(8 SUBR)");
}

}  // namespace

}  // namespace lisptest
