// The C runtime's wide functions: comparison with and without case, collation by the
// locale of the environment, classes, upper-casing of one character and number parsing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ovwin/crt.h"

namespace {

int sign(int v) {
  return (v > 0) - (v < 0);
}

// Sets the three locale variables for one test and puts them back afterwards.
class LocaleEnv {
 public:
  LocaleEnv(const char* all, const char* collate, const char* lang) {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kNames[i]);
      saved_[i] = v ? v : "";
      had_[i] = v != nullptr;
    }
    set(0, all), set(1, collate), set(2, lang);
  }
  ~LocaleEnv() {
    for (int i = 0; i < 3; ++i)
      set(i, had_[i] ? saved_[i].c_str() : nullptr);
  }

 private:
  static void set(int i, const char* v) {
    if (v)
      setenv(kNames[i], v, 1);
    else
      unsetenv(kNames[i]);
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_COLLATE", "LANG"};
  std::string saved_[3];
  bool had_[3] = {};
};

TEST(Crt, CompareWithAndWithoutCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int exact;
    int folded;
  };
  const Case cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"abc", u"ABC", 1, 0},
      {u"abc", u"abd", -1, -1},
      {u"ab", u"abc", -1, -1},
      {u"", u"", 0, 0},
      {u"_", u"A", 1, -1},  // folded to lower case, "_" comes before the letters
      {u"\u00e9t\u00e9", u"\u00c9T\u00c9", 1, 0},
      {u"\u0434\u043e\u043c", u"\u0414\u041e\u041c", 1, 0},
      {u"\xFF00", u"a", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(wcscmp(c.a, c.b)), c.exact);
    EXPECT_EQ(sign(_wcsicmp(c.a, c.b)), c.folded);
  }
  EXPECT_EQ(wcsncmp(u"abcx", u"abcy", 3), 0);
  EXPECT_LT(wcsncmp(u"abcx", u"abcy", 4), 0);
  EXPECT_EQ(wcsncmp(u"ab", u"ab", 10), 0);  // stops at the terminator
  EXPECT_EQ(_wcsnicmp(u"ABcx", u"abCy", 3), 0);
  EXPECT_NE(_wcsnicmp(u"ABcx", u"abCy", 4), 0);
  EXPECT_EQ(wcscmp(nullptr, u""), 0);
  EXPECT_LT(_wcsicmp(nullptr, u"a"), 0);
}

TEST(Crt, CharUpperOnOneCharacterAndOnAText) {
  auto one = [](char16_t c) {
    return static_cast<char16_t>(reinterpret_cast<std::uintptr_t>(
        CharUpperW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(c)))));
  };
  EXPECT_EQ(one(u'a'), u'A');
  EXPECT_EQ(one(u'Z'), u'Z');
  EXPECT_EQ(one(u'1'), u'1');
  EXPECT_EQ(one(u'\u00e9'), u'\u00c9');
  EXPECT_EQ(one(u'\u03c9'), u'\u03a9');
  EXPECT_EQ(one(u'\u00df'), u'\u00df');  // no single-unit upper case
  char16_t text[] = u"abc\u00e9";
  EXPECT_EQ(CharUpperW(text), text);
  EXPECT_EQ(std::u16string(text), u"ABC\u00c9");
}

TEST(Crt, Classes) {
  EXPECT_TRUE(iswdigit(u'7'));
  EXPECT_TRUE(iswdigit(u'\u0663'));  // ARABIC-INDIC DIGIT THREE
  EXPECT_TRUE(iswdigit(u'\uFF19'));  // FULLWIDTH DIGIT NINE
  EXPECT_FALSE(iswdigit(u'a'));
  EXPECT_FALSE(iswdigit(u'\u00b2'));  // superscript two is not a decimal digit
  EXPECT_TRUE(iswalpha(u'q'));
  EXPECT_TRUE(iswalpha(u'\u00e9'));
  EXPECT_FALSE(iswalpha(u'_'));
  EXPECT_TRUE(iswspace(u' '));
  EXPECT_TRUE(iswspace(u'\t'));
  EXPECT_TRUE(iswspace(u'\u3000'));
  EXPECT_FALSE(iswspace(u'x'));
}

TEST(Crt, WideToInteger) {
  struct Case {
    const char16_t* text;
    int value;
  };
  const Case cases[] = {
      {u"42", 42},
      {u"  -17x", -17},
      {u"+8", 8},
      {u"\u0661\u0662", 12},  // digits of another script
      {u"\uFF13", 3},
      {u"x1", 0},
      {u"", 0},
      {u"-", 0},
      {u"2147483647", INT_MAX},
      {u"2147483648", INT_MAX},
      {u"-2147483648", INT_MIN},
      {u"-99999999999999999999", INT_MIN},
      {u"99999999999999999999", INT_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(_wtoi(c.text), c.value);
  EXPECT_EQ(_wtoi(nullptr), 0);
}

TEST(Crt, WideToReal) {
  LocaleEnv env("de_DE.UTF-8", nullptr, nullptr);  // a comma locale changes nothing here
  EXPECT_DOUBLE_EQ(_wtof(u"3.25"), 3.25);
  EXPECT_DOUBLE_EQ(_wtof(u"  -1.5e3xyz"), -1500);
  EXPECT_DOUBLE_EQ(_wtof(u"2,5"), 2);
  EXPECT_DOUBLE_EQ(_wtof(u"0x10"), 16);
  EXPECT_DOUBLE_EQ(_wtof(u"abc"), 0);
  EXPECT_DOUBLE_EQ(_wtof(u"7\u00e9"), 7);
  EXPECT_TRUE(std::isinf(_wtof(u"inf")));
  EXPECT_DOUBLE_EQ(_wtof(nullptr), 0);
}

TEST(Crt, CollationFollowsTheLocaleVariables) {
  {
    LocaleEnv env(nullptr, nullptr, nullptr);  // no locale: code-unit order
    EXPECT_LT(wcscoll(u"B", u"a"), 0);
    EXPECT_GT(wcscoll(u"\u00e4", u"b"), 0);
  }
  {
    LocaleEnv env("C.UTF-8", "en_US.UTF-8", nullptr);  // LC_ALL wins
    EXPECT_LT(wcscoll(u"B", u"a"), 0);
  }
  {
    LocaleEnv env("POSIX", nullptr, nullptr);
    EXPECT_LT(wcscoll(u"B", u"a"), 0);
  }
  {
    LocaleEnv env(nullptr, "en_US.UTF-8", "C");  // LC_COLLATE before LANG
    EXPECT_GT(wcscoll(u"B", u"a"), 0);
    EXPECT_LT(wcscoll(u"\u00e4", u"b"), 0);
  }
  {
    LocaleEnv env("", "", "de_DE.UTF-8@euro");  // empty ones do not count
    EXPECT_LT(wcscoll(u"\u00e4", u"b"), 0);
    EXPECT_EQ(wcscoll(u"abc", u"abc"), 0);
  }
  {
    LocaleEnv env("sv_SE.UTF-8", nullptr, nullptr);  // Swedish puts the umlaut after z
    EXPECT_GT(wcscoll(u"\u00e4", u"z"), 0);
  }
}

TEST(Crt, CollationWithoutCase) {
  {
    LocaleEnv env("C", nullptr, nullptr);
    EXPECT_EQ(_wcsicoll(u"abc", u"ABC"), 0);
    EXPECT_LT(_wcsicoll(u"_", u"A"), 0);
    EXPECT_GT(_wcsicoll(u"B", u"a"), 0);
  }
  {
    LocaleEnv env("en_US.UTF-8", nullptr, nullptr);
    EXPECT_EQ(_wcsicoll(u"Stra\u00dfe", u"STRA\u00dfE"), 0);
    EXPECT_NE(wcscoll(u"abc", u"ABC"), 0);
    EXPECT_LT(_wcsicoll(u"apple", u"Banana"), 0);
    EXPECT_NE(_wcsicoll(u"resume", u"r\u00e9sum\u00e9"), 0);  // accents still count
  }
}

}  // namespace
