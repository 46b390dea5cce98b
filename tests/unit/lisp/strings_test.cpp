// String functions over UTF-16 texts, and the symbol and type functions.
#include "lisp_fixture.h"

namespace lisptest {

namespace {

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
