// Number functions: wrapping integer arithmetic, reals among the arguments, division by
// zero, the bit functions and the comparisons.
#include "lisp_fixture.h"

namespace lisptest {

namespace {

// Each row pairs a Lisp text with the text its last value must print, and a failing row expects
// the message after "error: ". The tables pin three things: integers are 32 bits wide and wrap
// instead of growing, one real among the arguments turns the result real from that point on, and a
// wrong kind of argument is named together with the predicate it failed. The rows with 2147483647
// and -2147483648 matter most, since plain signed arithmetic in C++ is undefined there: 65536 *
// 65536 is 2^32, whose low 32 bits are 0.
TEST(Numbers, Arithmetic) {
  expectCases({
      {"(list (+) (-) (*) (/))", "(0 0 0 0)"},
      {"(+ 1 2 3)", "6"},
      {"(+ 1 2.0)", "3.0"},
      {"(+ 2147483647 1)", "-2147483648"},
      {"(- 10 3 2)", "5"},
      {"(list (- 5) (- 1.5) (- -2147483648))", "(-5 -1.5 -2147483648)"},
      {"(* 65536 65536)", "0"},
      {"(* -2147483648 -1)", "-2147483648"},
      {"(* 2 2.5)", "5.0"},
      {"(list (/ 7 2) (/ -7 2) (/ 7 2.0) (/ 8))", "(3 -3 3.5 8)"},
      {"(/ 1 2 0.5)", "0.0"},  // integer until the real appears
      {"(/ 1 0)", "error: divide by zero"},
      {"(/ 1.0 0)", "error: divide by zero"},
      {"(/ -2147483648 -1)", "-2147483648"},
      {"(+ 1 \"a\")", "error: bad argument type: numberp: \"a\""},
      {"(- 'x)", "error: bad argument type: numberp: X"},
      {"(list (rem 7 3) (rem -7 3) (rem 7.5 2) (rem -2147483648 -1))", "(1 -1 1.5 0)"},
      {"(rem 1 0)", "error: divide by zero"},
      {"(list (~ 5) (1+ 2147483647) (1- -2147483648) (1- 0.5))",
       "(-6 -2147483648 2147483647 -0.5)"},
      {"(~ 1.0)", "error: bad argument type: fixnump: 1.0"},
      {"(list (abs -5) (abs -2.5) (abs -2147483648))", "(5 2.5 -2147483648)"},
      {"(list (min 3 1 2) (max -88 19 5 2) (max 2.0 4 6) (min 1 2.0))", "(1 19 6.0 1.0)"},
      {"(list (gcd 81 57) (gcd -12 18) (gcd 0 0) (gcd -2147483648 6))", "(3 6 0 2)"},
      {"(gcd 1.0 2)", "error: bad argument type: fixnump: 1.0"},
      {"(list (expt 2 10) (expt 2 -1) (expt 1 -5) (expt -1 -3) (expt 2.0 3) (expt 2 31))",
       "(1024 0 1 -1 8.0 -2147483648)"},
      {"(expt 0 -1)", "error: divide by zero"},
      {"(expt -8 0.5)", "error: function undefined for argument: -8"},
      {"(list (sqrt 16) (exp 0) (log 1) (sin 0) (cos 0) (atan 1 1) (atan 1))",
       "(4.0 1.0 0.0 0.0 1.0 0.785398 0.785398)"},
      {"(sqrt -1)", "error: function undefined for argument: -1"},
      {"(log 0)", "error: function undefined for argument: 0"},
      {"pi", "3.14159"},
      {"(list (fix 3.7) (fix -3.7) (fix 5) (fix 1e20) (fix -2147483648.0) (float 3))",
       "(3 -3 5 1.0e+20 -2147483648 3.0)"},
      {"(list (zerop 0.0) (zerop 1) (minusp -1) (minusp 0) (numberp \"1\") (numberp 1.0))",
       "(T nil T nil nil T)"},
      {"(zerop nil)", "error: bad argument type: numberp: nil"},
  });
}

// A right shift fills with zeros, so (lsh -1 -1) turns 0xFFFFFFFF into 0x7FFFFFFF, which is
// 2147483647. Counts of 32 or more in either direction must give 0, although C++ leaves such a
// shift undefined. The count -2147483648 cannot be negated in 32 bits. (logand) with no arguments
// gives 0, not the all-ones value.
TEST(Numbers, Bits) {
  expectCases({
      {"(list (boole 1 12 5) (boole 6 6 5) (boole 7 4 1) (boole 8 0 0) (boole 1 7 3 1))",
       "(4 3 5 -1 1)"},
      {"(list (logand 7 12) (logand) (logior 1 4) (logior))", "(4 0 5 0)"},
      {"(list (lsh 2 1) (lsh 8 -2) (lsh 1 31) (lsh -1 -1) (lsh) (lsh 5))",
       "(4 2 -2147483648 2147483647 0 5)"},
      {"(list (lsh 1 32) (lsh 1 -32) (lsh 1 2147483647) (lsh 1 -2147483648))", "(0 0 0 0)"},
      {"(logand 1 2.0)", "error: bad argument type: fixnump: 2.0"},
  });
}

// The first argument of an ordering decides which kind the next must be: (< 1 "a") asks for a
// number, (< "a" 1) for a string. Equality takes mixed kinds and answers nil. /= looks at
// neighbours only, so (/= 1 2 1) is T. The last row fails if integers are compared as 32-bit
// floats, or by a wrapping subtraction: -2147483648 - 2147483647 wraps to 1.
TEST(Numbers, Comparisons) {
  expectCases({
      {"(list (= 1 1.0) (= 1 1 2) (= \"a\" \"a\") (= 'a 'a) (= 1 \"1\") (= 5))",
       "(T nil T T nil T)"},
      {"(list (/= 1 2) (/= 1 1) (/= 1 2 1))", "(T nil T)"},
      {"(list (< 1 2 3) (< 1 3 2) (< \"a\" \"b\") (< \"b\" \"a\"))", "(T nil T nil)"},
      {"(list (> 3 2.5) (<= 1 1 2) (>= 2 3) (>= 3 3 1))", "(T T nil T)"},
      {"(< 1 \"a\")", "error: bad argument type: numberp: \"a\""},
      {"(< \"a\" 1)", "error: bad argument type: stringp: 1"},
      {"(< 'a 'b)", "error: bad argument type: numberp: A"},
      {"(=)", "error: too few arguments"},
      {"(list (= 2147483647 2147483646) (< -2147483648 2147483647))", "(nil T)"},
  });
}

}  // namespace

}  // namespace lisptest
