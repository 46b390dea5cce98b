// Reading and printing: the syntax of numbers, strings, symbols, lists and comments; the
// printed forms; malformed text, which always gives an error naming where.
#include <string>

#include "lisp_fixture.h"

namespace lisptest {

namespace {

// Runs each text through the reader, the evaluator and the printer, so a quote in a row keeps its
// data from being evaluated. An integer that does not fit 32 bits is read as a real, symbols are
// folded to upper case, and reals print with at most six significant digits and a point or an
// exponent that keeps them apart from integers. The later tests use the LispTest fixture to reach
// the interpreter itself, for opaque values, error positions and nesting depth.
TEST(Reader, FormsReadAndPrintAsTheDialectDoes) {
  expectCases({
      {"42", "42"},
      {"+5", "5"},
      {"-2147483648", "-2147483648"},
      {"2147483647", "2147483647"},
      {"(list 2147483648 (type 2147483648))", "(2.14748e+09 REAL)"},
      {"(type -2147483649)", "REAL"},
      {"123456789012345678901234567890", "1.23457e+29"},
      {"1.5", "1.5"},
      {".5", "0.5"},
      {"-.25", "-0.25"},
      {"1e3", "1000.0"},
      {"-2.", "-2.0"},
      {"3.0", "3.0"},
      {"1.38", "1.38"},
      {"(/ 1.0 3)", "0.333333"},
      {"1e20", "1.0e+20"},
      {"1.5E-7", "1.5e-07"},
      {"1e-7", "1.0e-07"},
      {"100000.0", "100000.0"},
      {"1234567.0", "1.23457e+06"},
      {"1e-400", "0.0"},
      {"\"plain\"", "\"plain\""},
      {"\"a\\\\b \\\"q\\\"\"", "\"a\\\\b \\\"q\\\"\""},
      {"\"\\n\\t\\r\\e\"", "\"\\n\\t\\r\\e\""},
      {"\"\\101\\102C\"", "\"ABC\""},
      {"\"\\0\\1x\"", "\"\\000\\001x\""},
      {"(strlen \"\\0101\")", "2"},  // three octal digits at most
      {"\"line\nbreak\"", "\"line\\nbreak\""},
      {"\"h\xc3\xa9\xf0\x9f\x98\x80\"", "\"h\xc3\xa9\xf0\x9f\x98\x80\""},
      {"'abc", "ABC"},
      {"'Vext:IDOK", "VEXT:IDOK"},
      {"'(a.b 1+ 1e 1.2.3 - * <= c:cmd $x)", "(A.B 1+ 1E 1.2.3 - * <= C:CMD $X)"},
      {"(eq 'Foo 'fOO)", "T"},
      {"nil", "nil"},
      {"'NiL", "nil"},
      {"'()", "nil"},
      {"t", "T"},
      {"'(1 . 2)", "(1 . 2)"},
      {"'(1 2 . 3)", "(1 2 . 3)"},
      {"'(1 . (2 3))", "(1 2 3)"},
      {"'(1 (2 (3)) \"s\" 1.5)", "(1 (2 (3)) \"s\" 1.5)"},
      {"'(a.b . c)", "(A.B . C)"},
      {"''a", "(QUOTE A)"},
      {"'(a 'b)", "(A (QUOTE B))"},
      {"; comment\n 1 ; another", "1"},
      {";| block\n comment |; 2", "2"},
      {"(+ 1 ;| inside |; 2)", "3"},
      {"(+ 1;c\n2)", "3"},
  });
}

// The result is itself a string and is printed as one, so the outer quotes and one layer of
// backslashes come from that last print. With princ the inner "a\"b" loses its own quotes, while
// with prin1 it keeps them and is escaped twice.
TEST_F(LispTest, PrincShowsTextsAsTheyAreAndPrin1SoThatTheyReadBack) {
  EXPECT_EQ(eval("(vl-princ-to-string '(1 \"a\\\"b\" (c . 2.5)))"), "\"(1 a\\\"b (C . 2.5))\"");
  EXPECT_EQ(eval("(vl-prin1-to-string '(1 \"a\\\"b\"))"), "\"(1 \\\"a\\\\\\\"b\\\")\"");
  EXPECT_EQ(eval("(equal (read (vl-prin1-to-string '(\"x\\ny\" \"\\e\" (1 . 2)))) "
                 "'(\"x\\ny\" \"\\e\" (1 . 2)))"),
            "T");
  // 1e300 * 1e300 is beyond the range of a double and becomes infinity, which prints in the form
  // of the older Microsoft C runtime. Negative zero keeps its sign.
  EXPECT_EQ(eval("(list (/ 1.0 0.1) -0.0 (* 1e300 1e300) (- (* 1e300 1e300)))"),
            "(10.0 -0.0 1.#INF -1.#INF)");
}

TEST_F(LispTest, OpaqueValuesPrintInBrackets) {
  // What follows the @ can differ from run to run, so only the nine characters up to it and the
  // name at the end are checked.
  EXPECT_EQ(eval("(vl-prin1-to-string car)").substr(0, 9), "\"#<SUBR @");
  EXPECT_NE(eval("(vl-prin1-to-string car)").find(" CAR>"), std::string::npos);
  EXPECT_NE(eval("(defun sq (x) x) (vl-prin1-to-string sq)").find("#<USUBR @"), std::string::npos);
  EXPECT_NE(eval("(defun sq (x) x) (vl-prin1-to-string sq)").find(" SQ>"), std::string::npos);
  EXPECT_EQ(eval("(vl-prin1-to-string (vl-catch-all-apply 'car '(1)))"),
            "\"#<%catch-all-apply-error%>\"");
  // The handle 0x1a2b must come back as lower-case hexadecimal without a prefix. These two objects
  // are made here because no host command is at hand to supply them.
  interp.setGlobal(u"E",
                   Value::object(new ovhost::lisp::NameObj(ovhost::lisp::Type::Ename, 0x1a2b, 7)));
  interp.setGlobal(u"S", Value::object(new ovhost::lisp::PickSetObj(3, 0, nullptr)));
  EXPECT_EQ(eval("(list e s (type e) (type s))"),
            "(<Entity name: 1a2b> <Selection set: 3> ENAME PICKSET)");
  // (princ) answers a value that prints as nothing, so a command ends quietly.
  EXPECT_EQ(eval("(princ)"), "");
}

// Lines and columns count from 1. An unclosed list is reported where it opened: in "(a (b)" on the
// third line the one parenthesis closes the inner list, so the outer one at column 3 is named. A
// bad dotted pair is reported at the token that breaks it, such as the surplus 3 at column 9 of
// '(1 . 2 3).
TEST(Reader, MalformedTextIsAnErrorThatNamesWhere) {
  expectCases({
      {"(+ 1 2",
       "error: malformed list on input: the list opened at line 1, column 1 is not closed"},
      {"\n\n  (a (b)",
       "error: malformed list on input: the list opened at line 3, column 3 is not closed"},
      {"(+ 1 2))", "error: extra right paren on input at line 1, column 8"},
      {")", "error: extra right paren on input at line 1, column 1"},
      {"\"abc",
       "error: malformed string on input: the string opened at line 1, column 1 is not closed"},
      {"\"abc\\",
       "error: malformed string on input: the string opened at line 1, column 1 is not closed"},
      {"\"a\\qb\"", "error: malformed string on input: unknown escape \\q at line 1, column 3"},
      {"1e999", "error: number out of range on input: 1e999 at line 1, column 1"},
      {"-1e400", "error: number out of range on input: -1e400 at line 1, column 1"},
      {"'(1 . )", "error: malformed dotted pair on input at line 1, column 7"},
      {"'( . 1)", "error: malformed dotted pair on input at line 1, column 4"},
      {"'(1 . 2 3)", "error: malformed dotted pair on input at line 1, column 9"},
      {"'(1 . . 2)", "error: malformed dotted pair on input at line 1, column 7"},
      {"'", "error: malformed quote on input: nothing to quote at line 1, column 1"},
      {"'(a ')", "error: malformed quote on input: nothing to quote at line 1, column 5"},
      {"1 ;| open",
       "error: malformed comment on input: the comment opened at line 1, column 3 is not closed"},
  });
  // A 400-digit integer is a real; a 400-digit number beyond the range of a double is not.
  expectCases({{("(type " + std::string(300, '9') + ")").c_str(), "REAL"}});
  // The 300 nines stay just below 1e300 and fit a double, whose largest value is about 1.8e308,
  // while 1 followed by 400 zeros is 1e400 and does not.
  FakeHost host;
  Interp interp(host);
  const auto r = interp.evalQuiet(ovwin::fromUtf8("1" + std::string(400, '0')));
  ASSERT_FALSE(r.ok);
  // The message goes on with the number itself, so only its first 29 characters are compared.
  EXPECT_EQ(r.error.substr(0, 29), u"number out of range on input:");
}

// Both lists are still open at the end of the text, and the message names the outer one, with the
// source name after the position.
TEST_F(LispTest, ErrorsInNamedSourcesNameTheSource) {
  const auto r = interp.evalText(u"(a\n(b", u"lib.lsp");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(
      ovwin::toUtf8(r.error),
      "malformed list on input: the list opened at line 1, column 1 of lib.lsp is not closed");
}

// The reader has to count levels itself and give up at a fixed depth, since a stack overflow in
// C++ would end the process instead of giving an error.
TEST_F(LispTest, DeepNestingIsRefusedWithoutCrashing) {
  // A quote nests as a list does, so it is tried alone, and mixed with parentheses, to show that
  // both count towards the limit.
  for (const std::string& open : {std::string("("), std::string("'"), std::string("'(")}) {
    std::string deep;
    for (int i = 0; i < 100000; ++i)
      deep += open;
    deep += "1";
    // A quote has no closing sign, so only the openers with a parenthesis get one back. The text
    // is therefore well formed, and depth is the only reason to refuse it.
    for (int i = 0; i < 100000; ++i)
      deep += open == "'" ? "" : ")";
    const std::string got = eval(deep);
    // The 67 characters end at the word "at", because the position after it depends on the opener.
    EXPECT_EQ(got.substr(0, 67),
              "error: malformed list on input: nesting deeper than 10000 levels at")
        << "opening with " << open;
    EXPECT_EQ(top(deep).ok, false);
  }
  // Just inside the limit the text reads, and printing and comparing it need no recursion.
  std::string deep = "(setq a '";
  // The list around setq adds one more level, which brings the text to 10000. Raising the count
  // here by one would cross the limit.
  for (std::size_t i = 0; i < 9998; ++i)
    deep += "(";  // with the quote: 9999 levels
  for (std::size_t i = 0; i < 9998; ++i)
    deep += ")";
  deep += ")";
  // The 9998 pairs print as 9997 opening parentheses, nil and 9997 closing ones: 9997 + 3 + 9997 =
  // 19997.
  EXPECT_EQ(eval(deep + " (strlen (vl-prin1-to-string a))"),
            "19997");  // the innermost () prints as nil
}

// A text without a form is not an error and reads as nil, but a form that starts and does not end
// is one. What follows the first form is ignored.
TEST_F(LispTest, ReadAnswersTheFirstFormOfAText) {
  EXPECT_EQ(eval("(read \"(a . 1) ignored\")"), "(A . 1)");
  EXPECT_EQ(eval("(read \"\")"), "nil");
  EXPECT_EQ(eval("(read \"  ; only a comment\")"), "nil");
  EXPECT_EQ(eval("(read \"(\")"),
            "error: malformed list on input: the list opened at line 1, column 1 is not closed");
  EXPECT_EQ(interp.print(interp.readOne(u"(x \"y\" 2.5)"), true), u"(X \"y\" 2.5)");
}

}  // namespace

}  // namespace lisptest
