// Splitting a command line into a Windows program's arguments.
#include <gtest/gtest.h>

#include "ovwin/process.h"
#include "ovwin/text.h"

namespace {

// Splits command lines with splitCommandLine and compares each result as one string, in which
// joined puts brackets around every argument. The brackets show empty arguments and kept blanks:
// "[p][]" is two arguments, while "" is none at all.
std::string joined(const std::vector<std::u16string>& args) {
  std::string out;
  for (const auto& a : args)
    out += "[" + ovwin::toUtf8(a) + "]";
  return out;
}

TEST(CommandLineSplit, WindowsRules) {
  struct Case {
    const char16_t* line;
    const char* want;
  };
  // A backslash does not escape a quote in the program name, but it does in the arguments. There,
  // two backslashes before a quote give one and the quote still delimits, while three give one and
  // a literal quote. Inside quotes, a doubled quote gives one quote and ends the quoted part.
  const Case cases[] = {
      // The program name.
      {u"\"C:\\My Dir\\app.exe\" x", "[C:\\My Dir\\app.exe][x]"},
      {u"\"a\"b c", "[a][b][c]"},
      {u"app\"x\"y z", "[app\"x\"y][z]"},
      {u"\"spaced exe\\\"arg1 arg2", "[spaced exe\\][arg1][arg2]"},
      {u" a", "[][a]"},
      {u"", ""},
      // The arguments.
      {u"p a b \"c d\"", "[p][a][b][c d]"},
      {u"p arg\"one\" \"second\"arg", "[p][argone][secondarg]"},
      {u"p a\"unclosed tail", "[p][aunclosed tail]"},
      {u"p \"\"", "[p][]"},
      {u"p\ta\t\tb  ", "[p][a][b]"},
      {u"p a\nb", "[p][a\nb]"},
      {u"p o\\ne t\\\\wo", "[p][o\\ne][t\\\\wo]"},
      {u"p \\\"one \\\\\"two\" \\\\\\\"three", "[p][\"one][\\two][\\\"three]"},
      {u"p \"one\\\" still\"", "[p][one\" still]"},
      {u"p \"two\\\\\" next", "[p][two\\][next]"},
      {u"p two\"\"quotes next", "[p][twoquotes][next]"},
      {u"p three\"\"\"quotes next", "[p][three\"quotes][next]"},
      {u"p \"two\"\"quotes next", "[p][two\"quotes][next]"},
      {u"p \"two\"\" next", "[p][two\"][next]"},
      {u"p %TMP% a^&b", "[p][%TMP%][a^&b]"},
      {u"p trailing\\", "[p][trailing\\]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joined(ovwin::splitCommandLine(c.line)), c.want) << ovwin::toUtf8(c.line);
  }
}

}  // namespace
