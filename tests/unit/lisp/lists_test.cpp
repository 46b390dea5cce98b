// List functions: access, construction, search with equal, mapping, removal, sorting.
#include "lisp_fixture.h"

namespace lisptest {

namespace {

// Nil counts as an empty list for car and cdr, but any other atom is refused, and the error names
// the value at the failing step: (cadr '(1 . 2)) takes the cdr, 2, and then complains about 2. A
// dotted list makes length fail, while vl-list-length answers nil for it. Nth outside the list, on
// either side, is nil.
TEST(Lists, AccessAndConstruction) {
  // The last argument of vl-list* becomes the tail: a list there continues the result, an atom
  // makes a dotted pair, and a single argument is answered as it is.
  expectCases({
      {"(list (car '(1 2)) (cdr '(1 2)) (car nil) (cdr nil) (cdr '(1 . 2)))", "(1 (2) nil nil 2)"},
      {"(list (caar '((1) 2)) (cdar '((1 . 9))) (cadr '(1 2 3)) (cddr '(1 2 3)))", "(1 9 2 (3))"},
      {"(list (caddr '(1 2 3)) (cadddr '(1 2 3 4)) (cddddr '(1 2 3 4 5)) (caaaar '((((x))))))",
       "(3 4 (5) X)"},
      {"(car \"a\")", "error: bad argument type: consp: \"a\""},
      {"(cadr '(1 . 2))", "error: bad argument type: consp: 2"},
      {"(car)", "error: too few arguments"},
      {"(car '(1) '(2))", "error: too many arguments"},
      {"(list (cons 1 '(2)) (cons 1 2) (list) (list 1 \"a\" 'b))",
       "((1 2) (1 . 2) nil (1 \"a\" B))"},
      {"(list (append '(1) '(2 3) nil '(4)) (append))", "((1 2 3 4) nil)"},
      {"(append '(1) 2)", "error: bad argument type: listp: 2"},
      {"(list (length '(1 2 3)) (length nil) (vl-list-length '(1 2)) (vl-list-length '(1 . 2)))",
       "(3 0 2 nil)"},
      {"(length '(1 . 2))", "error: bad argument type: listp: (1 . 2)"},
      {"(list (nth 1 '(a b c)) (nth 5 '(a)) (nth -1 '(a)))", "(B nil nil)"},
      {"(list (reverse '(1 2 3)) (reverse nil) (last '(1 2 3)) (last nil))", "((3 2 1) nil 3 nil)"},
      {"(list (vl-list* 1 2 '(3 4)) (vl-list* 1 2) (vl-list* 1))", "((1 2 3 4) (1 . 2) 1)"},
      {"(list (listp nil) (listp 1) (atom '(1)) (atom nil) (null nil) (not 1) (vl-consp nil)"
       " (vl-consp '(1)))",
       "(T nil nil T T nil nil T)"},
  });
}

// Eq tells two equal strings apart because they are separate objects, and 1 from 1.0; equal
// accepts 1 and 1.0 and compares lists element by element. Its third argument is a tolerance that
// also applies inside lists: 1.0 and 1.05 match within 0.1, 1.0 and 1.2 do not.
TEST(Lists, SearchingWithEqual) {
  // Assoc passes over elements that are not pairs, such as the x. Subst also replaces in the tail
  // of a dotted pair, so (1 . 1) becomes (0 . 0), and it can replace a whole sublist.
  expectCases({
      {"(list (eq 'a 'a) (eq \"a\" \"a\") (eq 1 1) (eq 1 1.0) (progn (setq l '(1)) (eq l l)))",
       "(T nil T nil T)"},
      {"(list (equal '(1 (2 \"x\")) '(1 (2 \"x\"))) (equal 1 1.0) (equal \"a\" \"A\")"
       " (equal '(1 2) '(1 2 3)) (equal '(1 . 2) '(1 . 2)))",
       "(T T nil nil T)"},
      {"(list (equal 1.0 1.05 0.1) (equal '(1.0 2.0) '(1.01 2.01) 0.02) (equal 1.0 1.2 0.1)"
       " (equal 1 2 -5))",
       "(T T nil T)"},
      {"(list (member 2 '(1 2 3)) (member \"b\" '(\"a\" \"b\")) (member 9 '(1)))",
       "((2 3) (\"b\") nil)"},
      {"(list (assoc 'b '((a . 1) (b . 2))) (assoc \"k\" '(x (\"k\" 1))) (assoc 'z '((a . 1))))",
       "((B . 2) (\"k\" 1) nil)"},
      {"(list (subst 'x 'a '(a b (a c))) (subst 0 1 '(1 (1 . 1))) (subst 9 '(1) '((1) 2)))",
       "((X B (X C)) (0 (0 . 0)) (9 2))"},
      {"(list (vl-position 'c '(a b c)) (vl-position \"x\" '(\"a\")) (vl-remove 2 '(1 2 3 2)))",
       "(2 nil (1 3))"},
  });
}

// With several lists mapcar stops at the shortest, so the 3 is never added. Vl-some answers what
// the predicate gave, here the (3) from cdr, and vl-every is T for an empty list.
TEST(Lists, FunctionsOverLists) {
  // Vl-sort keeps duplicates, and elements that compare equal stay in their old order: b before d,
  // and a before c.
  expectCases({
      {"(list (mapcar '1+ '(1 2 3)) (mapcar '+ '(1 2 3) '(10 20)) (mapcar 'car nil))",
       "((2 3 4) (11 22) nil)"},
      {"(mapcar 'undefinedfn '(1))", "error: no function definition: UNDEFINEDFN"},
      {"(mapcar '1+ 5)", "error: bad argument type: listp: 5"},
      {"(list (apply '+ '(1 2 3)) (apply 'max '(1 5 2)) (apply 'list nil))", "(6 5 nil)"},
      {"(apply '+ '(1 . 2))", "error: bad argument type: listp: (1 . 2)"},
      {"(list (vl-remove-if 'minusp '(1 -2 3)) (vl-remove-if-not 'minusp '(1 -2 3)))",
       "((1 3) (-2))"},
      {"(list (vl-member-if 'minusp '(1 -2 3)) (vl-member-if-not 'minusp '(-1 2)))",
       "((-2 3) (2))"},
      {"(list (vl-some '= '(1 2 3) '(3 2 1)) (vl-some 'minusp '(1 2)) (vl-some 'cdr '((1) (2 3))))",
       "(T nil (3))"},
      {"(list (vl-every '< '(1 2) '(3 4)) (vl-every 'minusp '(-1 2)) (vl-every 'minusp nil))",
       "(T nil T)"},
      {"(list (vl-sort '(3 2 1 3) '<) (vl-sort '(\"b\" \"a\" \"c\") '<) (vl-sort nil '<))",
       "((1 2 3) (\"a\" \"b\" \"c\") nil)"},
      {"(vl-sort '((1 3) (2 2) (3 1)) (function (lambda (a b) (< (cadr a) (cadr b)))))",
       "((3 1) (2 2) (1 3))"},
      {"(vl-sort '((1 a) (0 b) (1 c) (0 d)) (function (lambda (x y) (< (car x) (car y)))))",
       "((0 B) (0 D) (1 A) (1 C))"},
      // A comparison that is no ordering still gives back every element.
      {"(length (vl-sort '(5 3 8 1 9 2 7) (function (lambda (a b) t))))", "7"},
      {"(vl-sort '(2 1) 'car)", "error: too many arguments"},  // the comparison's own error
  });
}

}  // namespace

}  // namespace lisptest
