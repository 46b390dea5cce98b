// The top level of evalText: notifications around each form, queued expressions, *error*
// and the "; error:" line, exit, and catching with vl-catch-all-apply.
#include <string>
#include <vector>

#include "lisp_fixture.h"

namespace lisptest {

namespace {

using Events = std::vector<std::string>;

// Sends whole texts through top and compares the events and the output that the fake host has
// recorded. Each form gives "before", then "start" with its source text, line breaks included,
// then "ended" or "cancelled", and a failure ends the text. eval works on the same interpreter but
// by the quiet path, so it can look at variables afterwards without adding events or running
// *error*. Events and output pile up in the host, which is why the tests clear them between steps.
TEST_F(LispTest, EachFormIsAnnouncedAndEndedOrCancelled) {
  const auto ok = top("(setq a 1) ; comment\n(+ a\n 2)");
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(interp.print(ok.value, true), u"3");
  EXPECT_EQ(host.events,
            (Events{"before", "start (setq a 1)", "ended", "before", "start (+ a\n 2)", "ended"}));
  host.events.clear();
  const auto failed = top("(setq b 1) (car b) (setq c 1)");
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(ovwin::toUtf8(failed.error), "bad argument type: consp: 1");
  EXPECT_TRUE(failed.value.isNil());
  EXPECT_EQ(host.events, (Events{"before", "start (setq b 1)", "ended", "before", "start (car b)",
                                 "cancelled"}));
  EXPECT_EQ(eval("c"), "nil");  // the rest of the text is not evaluated
  EXPECT_TRUE(top("").ok);
}

// The first "before" belongs to the form in the text. The host's queue runs after it and ahead of
// that form's "start", and each queued expression has a full round of its own, hence two "before"
// in a row. The form then sees q as 5 and r as 6.
TEST_F(LispTest, QueuedExpressionsRunBeforeTheNextForm) {
  host.queued = {u"(setq q 5)", u"(setq r (1+ q))"};
  const auto r = top("(list q r)");
  EXPECT_EQ(interp.print(r.value, true), u"(5 6)");
  EXPECT_EQ(host.events, (Events{"before", "before", "start (setq q 5)", "ended", "before",
                                 "start (setq r (1+ q))", "ended", "start (list q r)", "ended"}));
}

// Forms are read one at a time, so a is set before the broken list is met. That list never becomes
// a form and causes no event.
TEST_F(LispTest, ReadErrorsEndTheTextAfterTheFormsBeforeThem) {
  const auto r = top("(setq a 1) (b");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(eval("a"), "1");
  EXPECT_EQ(
      output(),
      "; error: malformed list on input: the list opened at line 1, column 12 is not closed\n");
  EXPECT_EQ(host.events, (Events{"before", "start (setq a 1)", "ended"}));
}

TEST_F(LispTest, UncaughtErrorsPrintAnErrorLineWithoutAnErrorHandler) {
  EXPECT_FALSE(top("(princ \"a\") (/ 1 0) (princ \"b\")").ok);
  // The error line starts on a line of its own: a break comes first because "a" left the line
  // unfinished. The case below has no such output and gets no break.
  EXPECT_EQ(output(), "a\n; error: divide by zero\n");
  host.output.clear();
  // A value of *error* that is not a function counts as no handler.
  EXPECT_FALSE(top("(setq *error* \"not a function\") (foo)").ok);
  EXPECT_EQ(output(), "; error: no function definition: FOO\n");
}

// A handler takes the place of the "; error:" line, but the result still reports the failure.
TEST_F(LispTest, ErrorHandlerGetsTheMessageAndSeesTheFailingFunctionsLocals) {
  EXPECT_FALSE(top("(defun *error* (msg) (princ (strcat \"[\" msg \"]\"))) (car 1)").ok);
  EXPECT_EQ(output(), "[bad argument type: consp: 1]");
  host.output.clear();
  // The usual command pattern: a local *error* that restores what the command changed.
  const auto r =
      top("(defun c:cmd (/ *error* saved)"
          "  (defun *error* (msg) (princ (strcat \"restore \" saved \" after \" msg)))"
          "  (setq saved \"old\")"
          "  (/ 1 0))"
          "(c:cmd)");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(ovwin::toUtf8(r.error), "divide by zero");
  // The handler runs while the locals of c:cmd are still bound. If they were gone, saved would be
  // nil and strcat would fail.
  EXPECT_EQ(output(), "restore old after divide by zero");
  EXPECT_EQ(eval("(list (type *error*) saved)"), "(USUBR nil)");  // the global one is back
}

TEST_F(LispTest, AnErrorInsideTheErrorHandlerDoesNotRecurse) {
  const auto r = top("(defun *error* (msg) (princ \"handler \") (car msg)) (car 1)");
  EXPECT_FALSE(r.ok);
  // The result keeps the first error. The one raised by (car msg) shows only in the output, where
  // the message string appears in quotes as the bad argument.
  EXPECT_EQ(ovwin::toUtf8(r.error), "bad argument type: consp: 1");
  EXPECT_EQ(output(),
            "handler \n; error: bad argument type: consp: \"bad argument type: consp: 1\"\n");
  host.output.clear();
  // Nor does an (exit) in the handler, which is quiet.
  EXPECT_FALSE(top("(defun *error* (msg) (princ msg) (exit)) (car 1)").ok);
  EXPECT_EQ(output(), "bad argument type: consp: 1");
}

// exit and quit travel as an error with a fixed message, so they stop the remaining forms and
// reach *error* like any other.
TEST_F(LispTest, ExitQuitAndExitWithError) {
  const auto r = top("(princ \"x\") (exit) (princ \"never\")");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(ovwin::toUtf8(r.error), "quit / exit abort");
  EXPECT_EQ(output(), "x\n; error: quit / exit abort\n");
  host.output.clear();
  EXPECT_FALSE(top("(defun *error* (m) (princ m)) (quit)").ok);
  EXPECT_EQ(output(), "quit / exit abort");
  EXPECT_EQ(ovwin::toUtf8(top("(vl-exit-with-error \"boom\")").error), "boom");
  // The argument count is checked first, so this is an ordinary error and not an exit.
  EXPECT_EQ(eval("(exit 1)"), "error: too many arguments");
}

// Other errors call the handler at the point of failure, but here no stack would be left for it to
// run on. The binding of n must be gone afterwards as well.
TEST_F(LispTest, StackOverflowReachesTheErrorHandlerOnceTheStackHasUnwound) {
  const auto r =
      top("(defun *error* (m) (princ (strcat \"caught \" m)))"
          "(defun deep (n) (1+ (deep n))) (deep 1)");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(output(), "caught stack overflow");
  EXPECT_EQ(eval("n"), "nil");
}

TEST_F(LispTest, CatchAllApplyAnswersErrorsAsValues) {
  EXPECT_EQ(eval("(setq e (vl-catch-all-apply '/ '(1 0)))"
                 "(list (vl-catch-all-error-p e) (vl-catch-all-error-message e) (type e))"),
            "(T \"divide by zero\" VL-CATCH-ALL-APPLY-ERROR)");
  EXPECT_EQ(eval("(vl-catch-all-apply '+ '(1 2))"), "3");
  EXPECT_EQ(eval("(vl-catch-all-apply (function (lambda (x) (* x 2))) '(4))"), "8");
  EXPECT_EQ(eval("(vl-catch-all-error-p 1)"), "nil");
  EXPECT_EQ(eval("(vl-catch-all-error-message 1)"),
            "error: bad argument type: vl-catch-all-apply-error-p: 1");
  EXPECT_EQ(eval("(vl-catch-all-error-message (vl-catch-all-apply 'exit nil))"),
            "\"quit / exit abort\"");
  EXPECT_EQ(eval("(vl-catch-all-error-message (vl-catch-all-apply 'nosuch nil))"),
            "\"no function definition: NOSUCH\"");
  // A call in the last position of a function uses stack too, so inf does overflow.
  EXPECT_EQ(eval("(defun inf (n) (inf n))"
                 "(vl-catch-all-error-message (vl-catch-all-apply 'inf '(1)))"),
            "\"stack overflow\"");
  // An argument list that is no list is an error of vl-catch-all-apply itself, raised outside the
  // catch.
  EXPECT_EQ(eval("(vl-catch-all-apply '+ 1)"), "error: bad argument type: listp: 1");
  // Caught errors do not reach *error*; an error after the catch does.
  const auto r =
      top("(defun *error* (m) (princ (strcat \"<\" m \">\")))"
          "(setq e (vl-catch-all-apply 'car '(1)))"
          "(vl-catch-all-apply '(lambda () (vl-catch-all-apply 'car '(2)) (car 3)) nil)"
          "(princ \"after\") (car 4)");
  EXPECT_FALSE(r.ok);
  // The errors for 1, 2 and 3 are caught, the last by the outer of two nested catches. Only the
  // one for 4 reaches the handler.
  EXPECT_EQ(output(), "after<bad argument type: consp: 4>");
}

TEST_F(LispTest, EvalQuietAnswersErrorsWithoutTheTopLevel) {
  EXPECT_EQ(eval("(defun *error* (m) (princ \"handler ran\")) (car 1)"),
            "error: bad argument type: consp: 1");
  EXPECT_EQ(output(), "");
  EXPECT_TRUE(host.events.empty());
}

// The queued text fails and prints its own error line, yet the form that was waiting still runs
// and succeeds.
TEST_F(LispTest, AnEvalTextInsideACallIsATopLevelOfItsOwn) {
  // The host evaluates queued texts between forms, and these texts have their own errors.
  host.queued = {u"(car 'queued)"};
  const auto r = top("(setq after 1)");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(output(), "; error: bad argument type: consp: QUEUED\n");
  EXPECT_EQ(eval("after"), "1");
}

}  // namespace

}  // namespace lisptest
