// Output through the host, system variables and the environment, UTF-8 files and load.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lisp_fixture.h"
#include "support/scratch.h"

namespace lisptest {

namespace {

using test::readFile;
using test::writeFile;

// The path as a LISP string literal.
std::string lit(const std::string& path) {
  // Nothing is escaped, so the path must not contain a quote or a backslash.
  return "\"" + path + "\"";
}

// Each call has two results: the value, compared at once in its printed form, and the text sent to
// the host, which piles up in the fake host and is compared in one piece near the end.
TEST_F(LispTest, OutputGoesThroughTheHost) {
  EXPECT_EQ(eval("(princ \"a\\nb\")"), "\"a\\nb\"");
  EXPECT_EQ(eval("(prin1 \"q\\\"q\")"), "\"q\\\"q\"");
  EXPECT_EQ(eval("(print 5)"), "5");
  EXPECT_EQ(eval("(list (princ '(1 \"s\" 2.5)) (prin1 '(1 \"s\")) (terpri) (prompt \"p\"))"),
            "((1 \"s\" 2.5) (1 \"s\") nil nil)");
  // 128512 is U+1F600, beyond 16 bits, so it reaches the host as a surrogate pair and shows up
  // below as four UTF-8 bytes.
  EXPECT_EQ(eval("(write-line \"line\") (write-char 65) (write-char 128512)"), "128512");
  // Print puts a line end before its value and a space after it, hence "\n5 ". Write-line ends its
  // line, while princ drops the quotes that prin1 keeps.
  EXPECT_EQ(output(), "a\nb\"q\\\"q\"\n5 (1 s 2.5)(1 \"s\")\npline\nA\xf0\x9f\x98\x80");
  EXPECT_EQ(eval("(prompt 1)"), "error: bad argument type: stringp: 1");
  EXPECT_EQ(eval("(write-char -1)"), "error: bad argument value: character code: -1");
}

TEST_F(LispTest, SystemVariablesComeFromTheHost) {
  host.sysvars[u"CMDECHO"] = Value::integer(1);
  // The host answers false for NOPE, and getvar turns that into nil, not an error.
  EXPECT_EQ(eval("(list (getvar \"CMDECHO\") (getvar \"NOPE\"))"), "(1 nil)");
  EXPECT_EQ(eval("(setvar \"CMDECHO\" 0)"), "0");
  // Looks into the host's own map, to show that setvar really reached it.
  EXPECT_EQ(interp.print(host.sysvars[u"CMDECHO"], true), u"0");
  // The host refuses by answering a non-empty text, and that text becomes the error message
  // unchanged.
  EXPECT_EQ(eval("(setvar \"READONLY\" 1)"), "error: setvar rejected: READONLY is read-only");
  EXPECT_EQ(eval("(getvar 1)"), "error: bad argument type: stringp: 1");
}

TEST_F(LispTest, EnvironmentVariables) {
  EXPECT_EQ(eval("(setenv \"OVLISP_TEST_VAR\" \"v\xc3\xa9\")"), "\"v\xc3\xa9\"");
  EXPECT_EQ(eval("(getenv \"OVLISP_TEST_VAR\")"), "\"v\xc3\xa9\"");
  EXPECT_EQ(eval("(getenv \"OVLISP_SURELY_NOT_SET\")"), "nil");
  // An environment entry has the form name=value, so a name with an equals sign in it could not be
  // told from its value.
  EXPECT_EQ(eval("(setenv \"A=B\" \"x\")"),
            "error: bad argument value: environment variable: \"A=B\"");
}

TEST_F(LispTest, FilesAreWrittenAndReadAsUtf8) {
  const test::Scratch scratch("lisp_files");
  const std::string& dir = scratch.root();
  const std::string path = dir + "/out.txt";
  EXPECT_EQ(eval("(setq f (open " + lit(path) + " \"w\")) (type f)"), "FILE");
  EXPECT_EQ(eval("(write-line \"h\xc3\xa9llo\" f) (princ 12 f) (prin1 \"s\" f) (write-char 10 f)"
                 "(close f)"),
            "nil");
  // The file was closed first, so that all of its bytes can be read here from C++: 12 from princ
  // is bare, "s" from prin1 has its quotes, and write-char 10 is the last line end.
  EXPECT_EQ(readFile(path), "h\xc3\xa9llo\n12\"s\"\n");
  // The capital A shows that the mode's case is ignored; the old content must still be there when
  // the file is read next.
  EXPECT_EQ(eval("(setq f (open " + lit(path) + " \"A\")) (write-line \"more\" f) (close f)"),
            "nil");
  // Read-char takes only the 1 of the second line (code 49), so the next read-line answers the
  // rest, 2"s". At the end of the file both functions answer nil.
  EXPECT_EQ(eval("(setq f (open " + lit(path) +
                 " \"r\"))"
                 "(list (read-line f) (read-char f) (read-line f) (read-line f) (read-line f)"
                 " (read-char f))"),
            "(\"h\xc3\xa9llo\" 49 \"2\\\"s\\\"\" \"more\" nil nil)");
  // The message ends with the printed file. Eval answers that text as a quoted string, so substr
  // cuts off the first and last character.
  EXPECT_EQ(
      eval("(write-line \"x\" f)"),
      "error: bad argument value: the file is not open for writing: " +
          eval("(vl-prin1-to-string f)").substr(1, eval("(vl-prin1-to-string f)").size() - 2));
  EXPECT_EQ(eval("(close f) (read-line f)").substr(0, 48),
            "error: bad argument value: the file is closed: <");
  // Closing twice is an error as well. Only the fixed start of the message is compared, here and
  // in the check above.
  EXPECT_EQ(eval("(close f)").substr(0, 45), "error: bad argument value: the file is closed");
  // A file that cannot be opened is an ordinary nil, while an unknown mode is an error.
  EXPECT_EQ(eval("(open " + lit(dir + "/missing/x.txt") + " \"r\")"), "nil");
  EXPECT_EQ(eval("(open " + lit(path) + " \"rw\")"),
            "error: bad argument value: open mode: \"rw\"");
  EXPECT_EQ(eval("(read-line 5)"), "error: bad argument type: filep: 5");
  // Unclosed files are closed when the last reference goes.
  EXPECT_EQ(eval("(open " + lit(path) + " \"r\") nil"), "nil");
}

TEST_F(LispTest, ReadingSkipsTheByteOrderMarkAndTakesEitherLineEnd) {
  const test::Scratch scratch("lisp_bom");
  const std::string& dir = scratch.root();
  writeFile(dir + "/in.txt",
            "\xEF\xBB\xBF"
            "ab\r\ncd\n\xc3\xa9\r\nx\xff");
  // The mark is not part of the first line, and the CR before a line end is dropped by read-char
  // too: after é (233) comes 10, not 13. The stray byte FF reads as 65533.
  EXPECT_EQ(eval("(setq f (open " + lit(dir + "/in.txt") +
                 " \"r\"))"
                 "(list (read-line f) (read-line f) (read-char f) (read-char f) (read-char f)"
                 " (read-char f) (read-char f))"),
            "(\"ab\" \"cd\" 233 10 120 65533 nil)");
  // A character cut short reads as one U+FFFD, and the byte that cut it is read next; an
  // overlong form is one U+FFFD too.
  writeFile(dir + "/bad.txt",
            "\xE2\x82"
            "A\xC0\x80\xF0\x9F\x98\x80");
  EXPECT_EQ(eval("(setq f (open " + lit(dir + "/bad.txt") +
                 " \"r\"))"
                 "(list (read-char f) (read-char f) (read-char f) (read-char f) (read-char f))"),
            "(65533 65 65533 128512 nil)");
  writeFile(dir + "/short.txt", "\xEF\xBBz");
  // Two of the mark's three bytes are no mark, so they must not be swallowed: they come back as
  // two U+FFFD in front of the z.
  EXPECT_EQ(eval("(read-line (open " + lit(dir + "/short.txt") + " \"r\"))"),
            "\"\xEF\xBF\xBD\xEF\xBF\xBDz\"");
}

TEST_F(LispTest, FindfileAnswersTheDriveForm) {
  const test::Scratch scratch("lisp_find");
  const std::string& dir = scratch.root();
  writeFile(dir + "/a.lsp", "1");
  std::string drive = "Z:" + dir + "/a.lsp";
  std::string want = "\"Z:";
  // Builds the expected printed form: each separator is a backslash, and printing a string doubles
  // it.
  for (char c : dir + "/a.lsp")
    want += c == '/' ? std::string("\\\\") : std::string(1, c);
  want += "\"";
  EXPECT_EQ(eval("(findfile " + lit(dir + "/a.lsp") + ")"), want);
  std::string backslashed;
  for (char c : drive)
    backslashed += c == '/' ? std::string("\\\\") : std::string(1, c);
  // The drive form is accepted as input too and gives the same answer as the plain path.
  EXPECT_EQ(eval("(findfile \"" + backslashed + "\")"), want);
  EXPECT_EQ(eval("(findfile " + lit(dir + "/none.lsp") + ")"), "nil");
}

TEST_F(LispTest, LoadEvaluatesAFileFormByForm) {
  const test::Scratch scratch("lisp_load");
  const std::string& dir = scratch.root();
  writeFile(dir + "/lib.lsp", "\xEF\xBB\xBF(defun libfn (x) (* x 3))\n(setq loaded \"yes\")\n");
  // Load answers the value of the last form, and the byte order mark must not disturb the first.
  EXPECT_EQ(eval("(load " + lit(dir + "/lib.lsp") + ")"), "\"yes\"");
  EXPECT_EQ(eval("(libfn 2)"), "6");
  // The name lacks its extension and is still found. Loaded is cleared first, so "yes" proves that
  // the file ran again.
  EXPECT_EQ(eval("(setq loaded nil) (load " + lit(dir + "/lib") + ") loaded"), "\"yes\"");
  EXPECT_EQ(eval("(load " + lit(dir + "/none.lsp") + ")"),
            "error: LOAD failed: " + lit(dir + "/none.lsp"));
  EXPECT_EQ(eval("(load " + lit(dir + "/none.lsp") + " 'fallback)"), "FALLBACK");
  writeFile(dir + "/bad.lsp", "(setq partial 1)\n(oops");
  EXPECT_EQ(eval("(load " + lit(dir + "/bad.lsp") + ")"),
            "error: malformed list on input: the list opened at line 2, column 1 of " + dir +
                "/bad.lsp is not closed");
  // The first form took effect although the second is malformed: forms run as they are read, not
  // after the whole file has been checked.
  EXPECT_EQ(eval("partial"), "1");
  writeFile(dir + "/self.lsp", "(load \"" + dir + "/self.lsp\")");
  // A file that loads itself has to run into the depth limit like any other recursion.
  EXPECT_EQ(eval("(load " + lit(dir + "/self.lsp") + ")"), "error: stack overflow");
}

}  // namespace

}  // namespace lisptest
