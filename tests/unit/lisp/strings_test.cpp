// String functions over UTF-16 texts, and the symbol and type functions.
#include "lisp_fixture.h"

namespace lisptest {

namespace {

// Checks the string functions by the printed result, with the non-ASCII letters written as UTF-8
// bytes in the C++ source. Lengths and positions count UTF-16 units, so the one emoji has length
// 2. substr counts from 1, while the vl-string functions count from 0, and their positions stay
// relative to the whole text even when a start is given: "lo" sought in "hello lo" from 4 is found
// at 6. Numbers are read from the longest prefix that makes sense, so "1e" gives 1.0, and atoi
// stops at the 32-bit limits, where arithmetic would wrap.
TEST(Strings, Functions) {
  expectCases({
      {"(list (strcat \"a\" \"b\" \"\") (strcat))", "(\"ab\" \"\")"},
      {"(strcat \"a\" 1)", "error: bad argument type: stringp: 1"},
      {"(list (strlen \"h\xc3\xa9llo\") (strlen \"a\" \"bc\") (strlen) (strlen "
       "\"\xf0\x9f\x98\x80\"))",
       "(5 3 0 2)"},
      {"(list (substr \"hello\" 2 3) (substr \"hello\" 2) (substr \"hello\" 9) (substr \"hello\" 5 "
       "9))",
       "(\"ell\" \"ello\" \"\" \"o\")"},
      {"(substr \"hello\" 0)", "error: bad argument value: positive: 0"},
      {"(substr \"hello\" 1 -1)", "error: bad argument value: not negative: -1"},
      {"(list (strcase \"abc\") (strcase \"ABC\" t) (strcase \"\xc3\xa9\"))",
       "(\"ABC\" \"abc\" \"\xc3\x89\")"},
      {"(list (ascii \"A\") (ascii \"\") (chr 65) (chr 0) (chr 233))",
       "(65 0 \"A\" \"\" \"\xc3\xa9\")"},
      {"(chr 70000)", "error: bad argument value: character code: 70000"},
      {"(list (atoi \"  42abc\") (atoi \"-7\") (atoi \"x\") (atoi \"3.9\") (atoi \"+5\"))",
       "(42 -7 0 3 5)"},
      {"(list (atoi \"99999999999\") (atoi \"-99999999999\") (atoi \"-2147483648\"))",
       "(2147483647 -2147483648 -2147483648)"},
      {"(list (atof \"3.5x\") (atof \"x\") (atof \" -1e2\") (atof \".5\") (atof \"1e\"))",
       "(3.5 0.0 -100.0 0.5 1.0)"},
      {"(list (itoa -12) (itoa 0))", "(\"-12\" \"0\")"},
      {"(itoa 1.5)", "error: bad argument type: fixnump: 1.5"},
      {"(list (vl-string-search \"lo\" \"hello lo\") (vl-string-search \"lo\" \"hello lo\" 4)"
       " (vl-string-search \"x\" \"abc\") (vl-string-search \"\" \"abc\")"
       " (vl-string-search \"a\" \"abc\" 9))",
       "(3 6 nil 0 nil)"},
      {"(list (vl-string-subst \"X\" \"a\" \"banana\") (vl-string-subst \"X\" \"a\" \"banana\" 2)"
       " (vl-string-subst \"X\" \"q\" \"banana\") (vl-string-subst \"\" \"an\" \"banana\"))",
       "(\"bXnana\" \"banXna\" \"banana\" \"bana\")"},
      {"(list (vl-string-trim \" \" \"  ab  \") (vl-string-left-trim \" \" \"  ab  \")"
       " (vl-string-right-trim \" \" \"  ab  \") (vl-string-trim \"ab\" \"abcba\")"
       " (vl-string-trim \"x\" \"xxx\"))",
       "(\"ab\" \"ab  \" \"  ab\" \"c\" \"\")"},
      {"(list (vl-string-position (ascii \"z\") \"azbdczq\")"
       " (vl-string-position (ascii \"z\") \"azbdczq\" 2)"
       " (vl-string-position (ascii \"z\") \"azbdczq\" nil t)"
       " (vl-string-position 65 \"abc\") (vl-string-position 97 \"abc\" 5))",
       "(1 5 5 nil nil)"},
      {"(list (vl-string->list \"AB\") (vl-string->list \"\") (vl-list->string '(72 105)))",
       "((65 66) nil \"Hi\")"},
      {"(vl-list->string '(1.5))", "error: bad argument type: fixnump: 1.5"},
      {"(vl-list->string '(-1))", "error: bad argument value: character code: -1"},
  });
}

// Texts of units up to 0xFF and texts with wider units, and parts of each, mixed: the
// functions answer the same whichever way a text keeps its units.
TEST(Strings, NarrowAndWideUnitsMixed) {
  // (chr 256) is the first unit that does not fit in 8 bits, and cut to 8 bits it would become 0.
  // A part taken from a wide text may hold narrow units only: (substr w 1 2) has to equal a plain
  // "ab". Order goes by unit value, so "a" followed by 255 sorts before (chr 256), as 97 is less
  // than 256. In the last row c is written as \x63, because C++ would take a plain c after \x80 as
  // one more hexadecimal digit.
  expectCases({
      {"(setq w (strcat \"ab\" (chr 256) \"\xc3\xbf\")) (list w (strlen w) (vl-string->list w))",
       "(\"ab\xc4\x80\xc3\xbf\" 4 (97 98 256 255))"},
      {"(setq w (strcat \"ab\" (chr 256))) (list (equal (substr w 1 2) \"ab\") (substr w 3)"
       " (equal (substr w 3) (chr 256)) (equal w \"ab\") (equal (chr 255) \"\xc3\xbf\"))",
       "(T \"\xc4\x80\" T nil T)"},
      {"(list (< \"a\xc3\xbf\" (chr 256)) (< (chr 256) \"a\") (> (strcat \"a\" (chr 256)) \"a\")"
       " (< \"ab\" (strcat \"ab\" (chr 256))) (= (strcat (chr 256) \"x\") (strcat (chr 256) "
       "\"x\")))",
       "(T nil T T T)"},
      {"(setq w (strcat \"ab\" (chr 256) \"b\")) (list (vl-string-search (chr 256) \"abc\")"
       " (vl-string-search \"b\" w 2) (vl-string-search (strcat \"b\" (chr 256)) w)"
       " (vl-string-position 256 w) (vl-string-position 98 w nil t))",
       "(nil 3 1 2 3)"},
      {"(list (vl-string-trim (strcat \" \" (chr 256)) (strcat (chr 256) \" ab \" (chr 256)))"
       " (vl-string-trim \"a\" (strcat \"a\" (chr 256) \"a\")) (strcase (strcat \"\xc3\xa9\" (chr "
       "256))))",
       "(\"ab\" \"\xc4\x80\" \"\xc3\x89\xc4\x80\")"},
      {"(strcat (chr 256) \"\\\"\" (chr 9) (chr 255) (chr 1))", "\"\xc4\x80\\\"\\t\xc3\xbf\\001\""},
      {"(list (atoi (strcat \" 12\" (chr 256))) (vl-string-subst (chr 256) \"b\" \"abc\")"
       " (vl-string-subst \"B\" (chr 256) (strcat \"a\" (chr 256))))",
       "(12 \"a\xc4\x80\x63\" \"aB\")"},
  });
}

// The type of nil is nil, whereas T is a symbol, and the special form if answers SUBR just as car
// does. set evaluates its first argument, so a symbol that read has made from "b" is the same
// variable that the later b looks up. T cannot be assigned. eval takes a list built at run time as
// a call: (list '* 2 3) gives 6. vl-symbolp answers nil for nil, yet boundp accepts nil without an
// error.
TEST(Symbols, TypesValuesAndEvaluation) {
  expectCases({
      {"(mapcar 'type (list 1 1.0 \"s\" 'a '(1) car if nil t))",
       "(INT REAL STR SYM LIST SUBR SUBR nil SYM)"},
      {"(list (boundp 'zz) (progn (setq zz 1) (boundp 'zz)) (boundp nil))", "(nil T nil)"},
      {"(boundp 1)", "error: bad argument type: symbolp: 1"},
      {"(set 'a 5) a", "5"},
      {"(set (read \"b\") 2) b", "2"},
      {"(set 't 2)", "error: attempt to set a constant: T"},
      {"(list (eval '(+ 1 2)) (eval (list '* 2 3)) (eval 4))", "(3 6 4)"},
      {"(list (vl-symbol-name 'abc) (progn (setq q 4) (vl-symbol-value 'q)))", "(\"ABC\" 4)"},
      {"(list (vl-symbolp 'a) (vl-symbolp \"a\") (vl-symbolp nil))", "(T nil nil)"},
      {"(vl-symbol-name \"a\")", "error: bad argument type: symbolp: \"a\""},
  });
}

}  // namespace

}  // namespace lisptest
