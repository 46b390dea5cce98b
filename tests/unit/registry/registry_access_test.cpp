// The module's registry layer over real hives: splitting registry paths, the fallback from
// HKEY_LOCAL_MACHINE to HKEY_CURRENT_USER, writing, deleting and the shared user string.
#include <gtest/gtest.h>

#include <string>

#include "ovwin/error.h"
#include "ovwin/registry.h"
#include "registry/registry_access.h"
#include "registry/registry_fixture.h"

namespace {

using vext::VextRegKey;

// Checks the path splitter, the open, read, write and delete calls and the shared user string
// against scratch hives, often reading the result back through plain Win32 calls that know no
// fallback. The base fixture sets up empty hives and a read-only machine hive before each TEST_F
// body runs. Within a test the steps build on each other: keys written early are later opened,
// shadowed or deleted, so their order matters.
class RegistryAccess : public regtest::ScratchConfig {
 protected:
  // Goes to the given root alone, so it shows which hive really holds a key. Any failure to open
  // counts as absent.
  static bool exists(HKEY root, const char16_t* path) {
    VextRegKey key;
    return RegOpenKeyExW(root, path, 0, KEY_READ, &key.receive()) == ERROR_SUCCESS;
  }
  // Gives "-" on failure, which keeps a missing value apart from a stored empty string. The buffer
  // takes 255 characters and the terminator; a null name reads the key's default value.
  static std::u16string text(HKEY root, const char16_t* path, const char16_t* name) {
    WCHAR buffer[256] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != 0) return u"-";
    return buffer;
  }
};

TEST(SplitRegistryPath, RootsAreExactTextsBeforeTheFirstBackslash) {
  // A null root marks a path whose first part is not accepted: the comparison heeds case, and
  // short forms such as HKCU are not known. The path is still cut there, so rootText and keyPath
  // are checked for those rows too.
  struct Case {
    const char16_t* path;
    HKEY root;
    const char16_t* rootText;
    const char16_t* keyPath;
  } cases[] = {
      {u"HKEY_CURRENT_USER\\Software\\A\\B", HKEY_CURRENT_USER, u"HKEY_CURRENT_USER",
       u"Software\\A\\B"},
      {u"HKEY_USERS", HKEY_USERS, u"HKEY_USERS", u""},
      {u"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE", u""},
      {u"HKEY_CLASSES_ROOT\\.txt", HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT", u".txt"},
      {u"hkey_current_user\\Software", nullptr, u"hkey_current_user", u"Software"},
      {u"HKCU\\Software", nullptr, u"HKCU", u"Software"},
      {u"HKEY_CURRENT_CONFIG\\Software", nullptr, u"HKEY_CURRENT_CONFIG", u"Software"},
      {u"HKEY_CURRENT_USER/Software", nullptr, u"HKEY_CURRENT_USER/Software", u""},
      {u"HKEY_CURRENT_USERS\\x", nullptr, u"HKEY_CURRENT_USERS", u"x"},
  };
  for (const Case& c : cases) {
    std::u16string buffer(c.path);
    // The split is done inside the caller's buffer, so the text is copied and padded with zeros to
    // the full path size.
    buffer.resize(vext::kRegistryPathSize);
    WCHAR* keyPath = nullptr;
    EXPECT_EQ(vext::splitRegistryPath(buffer.data(), keyPath), c.root);
    // c_str() ends at the first zero, so this sees only what stands before the cut. Without a
    // backslash the whole text is the root and keyPath is empty, not null.
    EXPECT_EQ(std::u16string(buffer.c_str()), c.rootText);
    EXPECT_EQ(std::u16string(keyPath), c.keyPath);
  }
}

TEST_F(RegistryAccess, MachinePathsFallBackToTheUser) {
  // Creating under a read-only machine hive lands under the user's.
  ASSERT_TRUE(vext::writeStringValue(HKEY_LOCAL_MACHINE, u"Software\\X", u"name", u"value"));
  EXPECT_FALSE(exists(HKEY_LOCAL_MACHINE, u"Software\\X"));
  EXPECT_EQ(text(HKEY_CURRENT_USER, u"Software\\X", u"name"), u"value");
  // Opening a machine key that only the user has opens the user's.
  VextRegKey key;
  ASSERT_EQ(vext::openKey(HKEY_LOCAL_MACHINE, u"Software\\X", KEY_QUERY_VALUE, key.receive()), 0);
  // Sizes are passed in bytes: these 16 characters are 32 bytes, and "value" with its terminator
  // needs 12.
  WCHAR buffer[16];
  DWORD type = 0;
  DWORD size = 0;
  ASSERT_EQ(vext::getValue(key.get(), u"name", buffer, sizeof buffer, type, size), 0);
  EXPECT_EQ(std::u16string(buffer), u"value");
  EXPECT_EQ(type, REG_SZ);
  // Under another root nothing falls back.
  EXPECT_EQ(vext::openKey(HKEY_USERS, u"Software\\X", KEY_QUERY_VALUE, key.receive()),
            ERROR_FILE_NOT_FOUND);

  // With the machine hive writable, the machine's own key is made and preferred.
  setMachineWritable(true);
  ASSERT_TRUE(vext::writeNumberValue(HKEY_LOCAL_MACHINE, u"Software\\X", u"n", -1));
  DWORD number = 0;
  size = sizeof number;
  ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, u"Software\\X", u"n", RRF_RT_REG_DWORD, &type, &number,
                         &size),
            0);
  EXPECT_EQ(number, 0xFFFFFFFFu);
  // Both hives now have Software\X, but "name" is only in the user's. Not finding it proves that
  // the machine's key was opened and that the fallback is decided per key, not per value.
  EXPECT_EQ(vext::openKey(HKEY_LOCAL_MACHINE, u"Software\\X", KEY_QUERY_VALUE, key.receive()), 0);
  EXPECT_EQ(vext::getValue(key.get(), u"name", buffer, sizeof buffer, type, size),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryAccess, AStringIsStoredWithItsTerminator) {
  ASSERT_TRUE(vext::writeStringValue(HKEY_CURRENT_USER, u"Software\\S", u"", u"hello"));
  BYTE data[64];
  DWORD size = sizeof data;
  DWORD type = 0;
  VextRegKey key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\S", 0, KEY_READ, &key.receive()), 0);
  // RegQueryValueExW reports the stored bytes as they are; RegGetValueW would supply a missing
  // terminator and hide the fault this test looks for.
  ASSERT_EQ(RegQueryValueExW(key.get(), nullptr, nullptr, &type, data, &size), 0);
  EXPECT_EQ(size, 5u * 2 + 2);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(text(HKEY_CURRENT_USER, u"Software\\S", nullptr), u"hello");
}

TEST_F(RegistryAccess, DeletesValuesAndKeysButNeverATopKey) {
  ASSERT_TRUE(vext::writeStringValue(HKEY_CURRENT_USER, u"Software\\X\\Y\\Z", u"v", u"1"));
  ASSERT_TRUE(vext::writeStringValue(HKEY_CURRENT_USER, u"Software\\X\\Y", u"v", u"1"));
  EXPECT_TRUE(vext::deleteKeyOrValue(HKEY_CURRENT_USER, u"Software\\X\\Y", u"v"));
  EXPECT_FALSE(vext::deleteKeyOrValue(HKEY_CURRENT_USER, u"Software\\X\\Y", u"v"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_FALSE(vext::deleteKeyOrValue(HKEY_CURRENT_USER, u"Software\\X\\Y", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);  // Y has a subkey
  EXPECT_TRUE(exists(HKEY_CURRENT_USER, u"Software\\X\\Y"));

  // Once trailing backslashes are dropped, these paths name one key at most: "Software\" becomes
  // "Software", and two backslashes become nothing.
  struct Case {
    const char16_t* path;
  } refused[] = {{u"Software"}, {u""}, {u"Software\\"}, {u"\\\\"}};
  for (const Case& c : refused) {
    // An earlier check left ERROR_ACCESS_DENIED behind, so without this reset a refusal that sets
    // no error would still pass.
    SetLastError(0);
    EXPECT_FALSE(vext::deleteKeyOrValue(HKEY_CURRENT_USER, c.path, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  EXPECT_TRUE(exists(HKEY_CURRENT_USER, u"Software"));

  // A trailing backslash names the key before it, not its parent.
  EXPECT_TRUE(vext::deleteKeyOrValue(HKEY_CURRENT_USER, u"Software\\X\\Y\\Z\\\\", nullptr));
  EXPECT_FALSE(exists(HKEY_CURRENT_USER, u"Software\\X\\Y\\Z"));
  EXPECT_TRUE(exists(HKEY_CURRENT_USER, u"Software\\X\\Y"));
  // Named under the machine root, the user's key is the one deleted.
  EXPECT_TRUE(vext::deleteKeyOrValue(HKEY_LOCAL_MACHINE, u"Software\\X\\Y", nullptr));
  // This delete can succeed only because Z, the one subkey of Y, went first.
  EXPECT_FALSE(exists(HKEY_CURRENT_USER, u"Software\\X\\Y"));

  // 1109 characters in all. Such a path is refused whole, since a shortened one could name a
  // different key.
  const std::u16string tooLong = u"Software\\" + std::u16string(1100, u'k');
  EXPECT_FALSE(vext::deleteKeyOrValue(HKEY_CURRENT_USER, tooLong.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(RegistryAccess, UserStringsOnlyOfTextUpTo4095Characters) {
  ASSERT_TRUE(vext::writeStringValue(HKEY_CURRENT_USER, u"Software\\U", u"t", u"text"));
  ASSERT_TRUE(vext::writeNumberValue(HKEY_CURRENT_USER, u"Software\\U", u"n", 7));
  const std::u16string longest(4095, u'a');
  const std::u16string tooLong(4096, u'a');
  ASSERT_TRUE(vext::writeStringValue(HKEY_CURRENT_USER, u"Software\\U", u"max", longest.c_str()));
  // Writing has no such limit: 4096 characters are stored, and only the read below turns them
  // down.
  ASSERT_TRUE(vext::writeStringValue(HKEY_CURRENT_USER, u"Software\\U", u"over", tooLong.c_str()));

  // Each result is copied into a string at once, because the next call overwrites the text behind
  // the pointer.
  EXPECT_EQ(std::u16string(vext::readUserString(u"Software\\U", u"t")), u"text");
  EXPECT_EQ(std::u16string(vext::readUserString(u"Software\\U", u"max")), longest);
  // A number gives the empty text, not null. The pointer is kept to show below that failed and
  // successful reads return the same buffer.
  const WCHAR* shared = vext::readUserString(u"Software\\U", u"n");
  EXPECT_EQ(std::u16string(shared), u"");
  EXPECT_EQ(std::u16string(vext::readUserString(u"Software\\U", u"over")), u"");
  EXPECT_EQ(std::u16string(vext::readUserString(u"Software\\None", u"t")), u"");
  EXPECT_EQ(vext::readUserString(u"Software\\U", u"t"), shared);  // one buffer
  EXPECT_EQ(ovwin::openRegistryHandleCount(), 0u);
}

}  // namespace
