// The registry and INI functions called from LISP in a host with the module loaded, over
// hives and files in a scratch folder: conversions, messages under CMDECHO, fallbacks,
// argument checks and the errors they record.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/messages.h"
#include "ov/db.h"
#include "ovhost/host.h"
#include "ovwin/error.h"
#include "ovwin/registry.h"
#include "ovwin/text.h"
#include "registry/registry_fixture.h"
#include "support/module_host.h"

namespace {

// Evaluates LISP calls in a host that has the module loaded and compares three outcomes: the
// result as LISP prints it, the text shown to the user and vext::lastSystemError. Tests seed
// values under HKEY_CURRENT_USER\Software\T with direct Win32 calls, or through the LISP functions
// themselves when writing is the subject. The hives, CMDECHO and the last error carry over from
// one call to the next within a test, so the order of calls matters and the error is reset where a
// stale one could pass for a new one.
class RegistryFunctions : public test::ModuleHostTest {
 protected:
  // The base has to run first; clearing the error afterwards drops whatever start-up or the
  // previous test left in this global.
  void SetUp() override {
    ModuleHostTest::SetUp();
    vext::lastSystemError = 0;
  }
  // Forwarded by hand because this fixture derives from the module host's and holds the scratch
  // settings as a member. It may be called in the middle of a test.
  static void setMachineWritable(bool on) { regtest::ScratchSettings::setMachineWritable(on); }
  const std::string& dir() const { return settings_.dir(); }

  // Seeds a value without using VEXT-REG-PUT, so types that the LISP function is not asked to
  // write can be tested as well. The size is in bytes. A failed ASSERT here leaves only this
  // helper, and the calling test goes on.
  static void set(const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // Creates the key on the first call and opens the existing one later, so repeated calls add
    // values side by side.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\T", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              0);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), 0);
    RegCloseKey(key);
  }
  // Counts one character past the view to store the terminator: "hello" gives (5 + 1) * 2 = 12
  // bytes. The view must therefore be followed by a zero, as literals and whole strings are; a
  // slice of a longer text would not do.
  static void setText(const char16_t* name, std::u16string_view text, DWORD type = REG_SZ) {
    set(name, type, text.data(), static_cast<DWORD>((text.size() + 1) * 2));
  }

  regtest::ScratchSettings settings_;  // before the host starts, after it ends
};

TEST_F(RegistryFunctions, GetConvertsEachTypeOfValue) {
  // The value is stored with the variable's name in it and expanded on reading, so
  // "%OVREG_FN_VAR%\bin" comes back as C:\Tools\bin.
  setenv("OVREG_FN_VAR", "C:\\Tools", 1);
  setText(u"", u"the default");
  setText(u"Text", u"hello");
  setText(u"Expand", u"%OVREG_FN_VAR%\\bin", REG_EXPAND_SZ);
  // LISP integers are signed, so a DWORD with all bits set reads as -1.
  const DWORD allOnes = 0xFFFFFFFFu;
  set(u"Dword", REG_DWORD, &allOnes, 4);
  // With the high byte first this is 0x00000100, or 256; read in the usual little-endian order it
  // would be 65536.
  const BYTE big[4] = {0, 0, 1, 0};
  set(u"Big", REG_DWORD_BIG_ENDIAN, big, 4);
  const std::vector<BYTE> bytes16(16, 7);
  const std::vector<BYTE> bytes2000(2000, 7);
  set(u"Bin16", REG_BINARY, bytes16.data(), 16);
  set(u"Bin2000", REG_BINARY, bytes2000.data(), 2000);
  set(u"None", REG_NONE, nullptr, 0);
  set(u"Link", REG_LINK, bytes16.data(), 16);
  set(u"Multi", REG_MULTI_SZ, u"a\0b\0", 10);
  set(u"Res", REG_RESOURCE_LIST, bytes16.data(), 16);
  // With the terminator this fills 512 characters, the longest text that is returned; one more
  // fails with ERROR_MORE_DATA in the next test.
  const std::u16string text511(511, u'x');
  setText(u"Longest", text511);
  setText(u"TooLong", text511 + u"x");

  // Backslashes are escaped twice, for C++ and for LISP, so four in the source make one in the
  // path. The result is LISP's printed form, with quotes around strings and backslashes doubled.
  // Types without a conversion of their own, such as REG_BINARY, give their type's name instead of
  // the data.
  struct Case {
    const char16_t* lisp;
    std::string result;
  } cases[] = {
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Text\")", "\"hello\""},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"TEXT\")", "\"hello\""},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\")", "\"the default\""},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" nil)", "\"the default\""},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Expand\")",
       "\"C:\\\\Tools\\\\bin\""},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Dword\")", "-1"},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Big\")", "256"},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Bin16\")", "\"REG_BINARY\""},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"None\")", "\"\""},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Link\")", "\"REG_LINK\""},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Multi\")", "\"REG_MULTI_SZ\""},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Res\")", "\"REG_RESOURCE_LIST\""},
      {u"(strlen (VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Longest\"))", "511"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval8(c.lisp), c.result) << ovwin::toUtf8(c.lisp);
    EXPECT_EQ(printed(), "") << ovwin::toUtf8(c.lisp);
  }
}

TEST_F(RegistryFunctions, GetFailuresPrintTheirMessageWhileEchoIsOn) {
  const std::vector<BYTE> bytes2000(2000, 7);
  set(u"Bin2000", REG_BINARY, bytes2000.data(), 2000);
  // REG_QWORD is type 11. Reading it succeeds and only the conversion is refused, so its row
  // expects a message but a last error of 0.
  const BYTE q[8] = {1};
  set(u"Q", REG_QWORD, q, 8);
  setText(u"TooLong", std::u16string(512, u'x'));
  struct Case {
    const char16_t* lisp;
    std::string message;
    std::uint32_t lastError;
  } cases[] = {
      {u"(VEXT-REG-GET \"hkey_current_user\\\\Software\\\\T\" \"x\")",
       "unknown registry root \"hkey_current_user\"", ERROR_INVALID_HANDLE},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\Missing\\\\K\" \"x\")",
       "cannot open the key \"Software\\Missing\\K\"", ERROR_FILE_NOT_FOUND},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"absent\")",
       "cannot read the value \"absent\"", ERROR_FILE_NOT_FOUND},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Bin2000\")",
       "cannot read the value \"Bin2000\"", ERROR_MORE_DATA},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"TooLong\")",
       "cannot read the value \"TooLong\"", ERROR_MORE_DATA},
      {u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\T\" \"Q\")",
       "values of type 11 cannot be converted", 0},
  };
  // The same failures run twice: CMDECHO decides only whether the message appears, while the nil
  // result and the recorded error stay the same.
  for (bool echo : {true, false}) {
    EXPECT_EQ(eval8(echo ? u"(setvar \"CMDECHO\" 1)" : u"(setvar \"CMDECHO\" 0)"),
              echo ? "1" : "0");
    for (const Case& c : cases) {
      SCOPED_TRACE(ovwin::toUtf8(c.lisp));
      // Neighbouring rows expect the same code, so without the reset a call that records nothing
      // could pass on the error of the row before.
      vext::lastSystemError = 0;
      EXPECT_EQ(eval8(c.lisp), "nil");
      if (echo) {
        EXPECT_NE(printed().find(c.message), std::string::npos) << printed();
      } else {
        EXPECT_EQ(printed(), "");
      }
      EXPECT_EQ(vext::lastSystemError, c.lastError);
    }
  }
}

TEST_F(RegistryFunctions, PutStoresByTheDataType) {
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\P\\\\New\")"), "T");
  // An empty string, not nil, shows that a path alone stores an empty default value besides making
  // the key; an absent value would read as nil.
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\P\\\\New\")"), "\"\"");
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\P\" \"s\" -1)"), "T");
  // 100000 does not fit in 16 bits; cut to a short it would come back as -31072.
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\P\" \"l\" 100000)"), "T");
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\P\" nil \"dflt\")"), "T");
  DWORD number = 0;
  DWORD size = sizeof number;
  DWORD type = 0;
  // RRF_RT_ANY lets every type through, so the check of the type below is a real one and not
  // already made by the call.
  ASSERT_EQ(
      RegGetValueW(HKEY_CURRENT_USER, u"Software\\P", u"s", RRF_RT_ANY, &type, &number, &size), 0);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number, 0xFFFFFFFFu);
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\P\" \"l\")"), "100000");
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\P\")"), "\"dflt\"");

  // Data that cannot be stored, with echo on and off.
  for (const char16_t* data : {u"'(1.0 2.0)", u"'(1 2 3)", u"T", u"nil"}) {
    SCOPED_TRACE(ovwin::toUtf8(data));
    vext::lastSystemError = 0;
    // Lists, T and an explicit nil are all refused with ERROR_UNSUPPORTED_TYPE. A nil given as
    // data is thus not the same as leaving the data out, which succeeded above.
    EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\P\" \"bad\" " +
                    std::u16string(data) + u")"),
              "nil");
    EXPECT_NE(printed().find("this kind of data cannot be stored"), std::string::npos);
    EXPECT_EQ(vext::lastSystemError, ERROR_UNSUPPORTED_TYPE);
  }
  eval8(u"(setvar \"CMDECHO\" 0)");
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\P\" \"bad\" '(1 2))"), "nil");
  EXPECT_EQ(printed(), "");
  // An unknown root fails silently here; the same call is repeated below with echo on to see its
  // message.
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKCU\\\\Software\\\\P\" \"x\" \"y\")"), "nil");
  EXPECT_EQ(printed(), "");
  eval8(u"(setvar \"CMDECHO\" 1)");
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKCU\\\\Software\\\\P\" \"x\" \"y\")"), "nil");
  EXPECT_NE(printed().find("VEXT-REG-PUT: unknown registry root \"HKCU\""), std::string::npos);
  EXPECT_EQ(vext::lastSystemError, ERROR_INVALID_HANDLE);
}

TEST_F(RegistryFunctions, PutOfARealStoresTheHostsText) {
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\P\" \"r\" 1.5)"), "T");
  // The drawing's units: decimal with four places by default, then as the drawing says.
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\P\" \"r\")"), "\"1.5000\"");
  // The real is turned into text when it is written, so the new precision needs a second Put to
  // show: 1.5 is stored as "1.5000" before and as "1.50" after.
  eval8(u"(setvar \"LUPREC\" 2)");
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\P\" \"r\" 1.5)"), "T");
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\P\" \"r\")"), "\"1.50\"");
}

TEST_F(RegistryFunctions, MachinePathsFallBackToTheUserWhenReadOnly) {
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_LOCAL_MACHINE\\\\Software\\\\F\" \"v\" \"text\")"), "T");
  // The text write records the last error right after it: the machine's refusal.
  EXPECT_EQ(vext::lastSystemError, ERROR_ACCESS_DENIED);
  // Read under the user's root first, to prove where the value landed; the next line then reaches
  // it through the machine path by falling back.
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\F\" \"v\")"), "\"text\"");
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_LOCAL_MACHINE\\\\Software\\\\F\" \"v\")"), "\"text\"");
  // Deleting follows the fallback too: the machine path removes the user's value.
  EXPECT_EQ(eval8(u"(VEXT-REG-DEL \"HKEY_LOCAL_MACHINE\\\\Software\\\\F\" \"v\")"), "T");
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\F\" \"v\")"), "nil");

  setMachineWritable(true);
  EXPECT_EQ(eval8(u"(VEXT-REG-PUT \"HKEY_LOCAL_MACHINE\\\\Software\\\\F\" \"m\" 5)"), "T");
  HKEY key = nullptr;
  // The plain Win32 open does not fall back, so its success proves that the key was made in the
  // machine hive.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\F", 0, KEY_READ, &key), 0);
  RegCloseKey(key);
  // HKEY_CLASSES_ROOT is an accepted root, so this nil comes from the missing key.
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CLASSES_ROOT\\\\x\" \"m\")"), "nil");
}

TEST_F(RegistryFunctions, DelRemovesValuesAndLeafKeysOnly) {
  // Leaf gets both a value and a subkey, so that the steps below can delete the value, be refused
  // the key and then remove the keys from the bottom up.
  eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\D\\\\Leaf\" \"v\" \"1\")");
  eval8(u"(VEXT-REG-PUT \"HKEY_CURRENT_USER\\\\Software\\\\D\\\\Leaf\\\\Sub\")");
  EXPECT_EQ(eval8(u"(VEXT-REG-DEL \"HKEY_CURRENT_USER\\\\Software\\\\D\\\\Leaf\" \"v\")"), "T");
  EXPECT_EQ(eval8(u"(VEXT-REG-DEL \"HKEY_CURRENT_USER\\\\Software\\\\D\\\\Leaf\" \"v\")"), "nil");
  EXPECT_EQ(vext::lastSystemError, ERROR_FILE_NOT_FOUND);
  // A nil name means the same as none: the key itself is to be deleted.
  EXPECT_EQ(eval8(u"(VEXT-REG-DEL \"HKEY_CURRENT_USER\\\\Software\\\\D\\\\Leaf\" nil)"), "nil");
  EXPECT_EQ(vext::lastSystemError, ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(eval8(u"(VEXT-REG-DEL \"HKEY_CURRENT_USER\\\\Software\\\\D\\\\Leaf\\\\Sub\")"), "T");
  // The path LISP sees ends in one backslash, which is ignored: Leaf is deleted, now that Sub is
  // gone.
  EXPECT_EQ(eval8(u"(VEXT-REG-DEL \"HKEY_CURRENT_USER\\\\Software\\\\D\\\\Leaf\\\\\")"), "T");
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\D\\\\Leaf\")"), "nil");
  vext::lastSystemError = 0;
  // A key directly under a root is refused, and the trailing backslash tried below does not get
  // round that.
  EXPECT_EQ(eval8(u"(VEXT-REG-DEL \"HKEY_CURRENT_USER\\\\Software\")"), "nil");
  EXPECT_EQ(vext::lastSystemError, ERROR_ACCESS_DENIED);
  EXPECT_EQ(eval8(u"(VEXT-REG-DEL \"HKEY_CURRENT_USER\\\\Software\\\\\")"), "nil");
  EXPECT_EQ(eval8(u"(VEXT-REG-GET \"HKEY_CURRENT_USER\\\\Software\\\\D\")"), "nil");
  // Whatever stands before the first backslash is taken as the root, so a path that leaves the
  // root out is reported with "Software" as an unknown one.
  EXPECT_EQ(eval8(u"(VEXT-REG-DEL \"Software\\\\D\")"), "nil");
  EXPECT_NE(printed().find("VEXT-REG-DEL: unknown registry root \"Software\""), std::string::npos);
}

TEST_F(RegistryFunctions, KeyPathsOver1023CharactersFailWhole) {
  // LISP reads each doubled backslash as one, which makes 17 + 1 + 8 + 1 + 1000 = 1027 characters,
  // four over the limit.
  const std::u16string path = u"HKEY_CURRENT_USER\\\\Software\\\\" + std::u16string(1000, u'k');
  for (const char16_t* call : {u"VEXT-REG-GET", u"VEXT-REG-PUT", u"VEXT-REG-DEL"}) {
    SCOPED_TRACE(ovwin::toUtf8(call));
    vext::lastSystemError = 0;
    EXPECT_EQ(eval8(u"(" + std::u16string(call) + u" \"" + path + u"\" \"v\")"), "nil");
    EXPECT_EQ(vext::lastSystemError, ERROR_FILENAME_EXCED_RANGE);
  }
  // The early exits must not leave a key open either.
  EXPECT_EQ(ovwin::openRegistryHandleCount(), 0u);
}

TEST_F(RegistryFunctions, BadArgumentListsPrintTheFunctionsMessage) {
  // The rows cover missing, mistyped, empty and surplus arguments. The two PRODKEY functions count
  // even a nil as an argument, and VEXT-INI-GET rejects a nil default although it ignores what
  // follows a valid one.
  struct Case {
    const char16_t* lisp;
    const char* message;
  } cases[] = {
      {u"(VEXT-REG-GET)", "VEXT-REG-GET: bad arguments"},
      {u"(VEXT-REG-GET 1)", "VEXT-REG-GET: bad arguments"},
      {u"(VEXT-REG-GET \"\")", "VEXT-REG-GET: bad arguments"},
      {u"(VEXT-REG-GET \"HKEY_USERS\" 2)", "VEXT-REG-GET: bad arguments"},
      {u"(VEXT-REG-GET \"HKEY_USERS\" \"v\" \"x\")", "VEXT-REG-GET: bad arguments"},
      {u"(VEXT-REG-PUT)", "VEXT-REG-PUT: bad arguments"},
      {u"(VEXT-REG-PUT \"HKEY_USERS\\\\x\" 'sym)", "VEXT-REG-PUT: bad arguments"},
      {u"(VEXT-REG-PUT \"HKEY_USERS\\\\x\" \"v\" 1 2)", "VEXT-REG-PUT: bad arguments"},
      {u"(VEXT-REG-DEL nil)", "VEXT-REG-DEL: bad arguments"},
      {u"(VEXT-REG-DEL \"HKEY_USERS\\\\x\" \"v\" nil)", "VEXT-REG-DEL: bad arguments"},
      {u"(VEXT-REG-MACHINE-PRODKEY nil)", "take no arguments"},
      {u"(VEXT-REG-USER-PRODKEY \"x\")", "take no arguments"},
      {u"(VEXT-INI-GET)", "VEXT-INI-GET: bad arguments"},
      {u"(VEXT-INI-GET \"a.ini\" 1)", "VEXT-INI-GET: bad arguments"},
      {u"(VEXT-INI-GET \"a.ini\" \"s\" \"k\" nil)", "VEXT-INI-GET: bad arguments"},
      {u"(VEXT-INI-SET \"a.ini\")", "VEXT-INI-SET: bad arguments"},
      {u"(VEXT-INI-SET \"a.ini\" \"s\" 3)", "VEXT-INI-SET: bad arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ovwin::toUtf8(c.lisp));
    // Any value that no call here would record will do: finding it unchanged shows that argument
    // errors leave the last error alone.
    vext::lastSystemError = 77;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
    // bad argument list raises a LISP error, whereas failures at run time return nil.
    EXPECT_EQ(eval8(c.lisp).rfind("error: ", 0), 0u);
    EXPECT_NE(printed().find(c.message), std::string::npos) << printed();
    EXPECT_EQ(vext::lastSystemError, 77u);
  }
  EXPECT_EQ(eval8(u"(VEXT-REG-MACHINE-PRODKEY)"), "\"Software\\\\OvSolvo\\\\OvHost\\\\R1\"");
  EXPECT_EQ(eval8(u"(VEXT-REG-USER-PRODKEY)"), "\"Software\\\\OvSolvo\\\\OvHost\\\\R1\"");
}

TEST_F(RegistryFunctions, IniGetAndSet) {
  const std::string file = dir() + "/f.ini";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before LISP reads it.
  std::ofstream(file) << "; hand made\n[One]\n a = 1 \nempty=\n\n[Two]\nb=2\n";
  const std::u16string f = ovwin::fromUtf8(file);
  auto q = [&](const std::u16string& args) { return eval8(u"(" + args + u")"); };
  const std::u16string F = u"\"" + f + u"\"";
  // The number of arguments picks the answer: the file alone lists its sections, a section lists
  // its keys, and a key gives its value.
  EXPECT_EQ(q(u"VEXT-INI-GET " + F), "(\"One\" \"Two\")");
  EXPECT_EQ(q(u"VEXT-INI-GET " + F + u" \"one\""), "(\"a\" \"empty\")");
  // Names match without regard to case and the blanks around key and value are dropped, so " a = 1
  // " answers to "A" with "1".
  EXPECT_EQ(q(u"VEXT-INI-GET " + F + u" \"One\" \"A\""), "\"1\"");
  EXPECT_EQ(q(u"VEXT-INI-GET " + F + u" \"One\" \"missing\""), "nil");
  EXPECT_EQ(vext::lastSystemError, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(q(u"VEXT-INI-GET " + F + u" \"One\" \"missing\" \"dflt\""), "\"dflt\"");
  // The key exists, so the default is not used, yet its empty value reads as nil. Only the last
  // error, 0 here and ERROR_FILE_NOT_FOUND for a missing key, tells the two apart.
  EXPECT_EQ(q(u"VEXT-INI-GET " + F + u" \"One\" \"empty\" \"dflt\""), "nil");
  EXPECT_EQ(vext::lastSystemError, 0u);
  EXPECT_EQ(q(u"VEXT-INI-GET " + F + u" \"One\" \"a\" \"d\" 5 'ignored"), "\"1\"");
  EXPECT_EQ(q(u"VEXT-INI-GET \"/no/such/file.ini\""), "nil");
  EXPECT_EQ(vext::lastSystemError, ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(q(u"VEXT-INI-SET " + F + u" \"Two\" \"c\" \"3\" 'ignored"), "T");
  EXPECT_EQ(q(u"VEXT-INI-GET " + F + u" \"Two\""), "(\"b\" \"c\")");
  // Leaving out the value deletes the key, and leaving out the key as well, as below, deletes the
  // whole section.
  EXPECT_EQ(q(u"VEXT-INI-SET " + F + u" \"Two\" \"b\""), "T");
  EXPECT_EQ(q(u"VEXT-INI-GET " + F + u" \"Two\" \"b\""), "nil");
  EXPECT_EQ(q(u"VEXT-INI-SET " + F + u" \"One\""), "T");
  EXPECT_EQ(q(u"VEXT-INI-GET " + F), "(\"Two\")");
  // C++ puts a real line feed into the LISP string. Written out, it would split the entry over two
  // lines of the file, and the call is refused.
  EXPECT_EQ(q(u"VEXT-INI-SET " + F + u" \"Two\" \"k\" \"a\nb\""), "nil");
  EXPECT_EQ(vext::lastSystemError, ERROR_INVALID_PARAMETER);
  // A bare name lives in the Windows folder.
  EXPECT_EQ(q(u"VEXT-INI-SET \"bare.ini\" \"S\" \"k\" \"v\""), "T");
  // Opened by its full path, because reading it back with VEXT-INI-GET would resolve the bare name
  // by the same rule and prove nothing about the folder.
  std::ifstream bare(dir() + "/windows/bare.ini");
  EXPECT_TRUE(bare.good());
}

}  // namespace
