// The platform's registry calls against real hive databases in a scratch folder: Windows'
// statuses, typing and deletion rules, the read-only machine hive, the last error.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ovwin/error.h"
#include "ovwin/registry.h"
#include "ovwin/text.h"
#include "registry/registry_fixture.h"

namespace {

// Registry tests share three helpers here. create() and setText() check their own status, while
// getText() folds a failure into the text it returns, so one comparison can expect either a value
// or an error. The scratch folder and the machine hive's writable switch come from the base class.
class PlatformRegistry : public regtest::ScratchConfig {
 protected:
  // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed create
  // is therefore recorded, the test goes on, and the caller gets whatever the call left in key,
  // null at first. The caller closes the handle.
  HKEY create(HKEY root, const char16_t* path, REGSAM rights = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, rights, nullptr, &key, nullptr), 0);
    return key;
  }
  // The stored size counts the terminator: "blue" is (4 + 1) * 2 = 10 bytes. The view must
  // therefore come from a terminated literal, since one unit past its end is read. A failed ASSERT
  // leaves only this helper, not the test that called it.
  static void setText(HKEY key, const char16_t* name, std::u16string_view text,
                      DWORD type = REG_SZ) {
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.data()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              0);
  }
  // A failure comes back as text such as "<error 2>" for ERROR_FILE_NOT_FOUND, which later tests
  // compare against directly. The buffer takes 512 bytes with the terminator, so a longer value
  // would also come back as an error. A null sub reads the key itself.
  static std::u16string getText(HKEY key, const char16_t* sub, const char16_t* name,
                                DWORD flags = RRF_RT_ANY, DWORD* type = nullptr) {
    WCHAR buffer[256] = {};
    DWORD size = sizeof buffer;
    const LSTATUS st = RegGetValueW(key, sub, name, flags, type, buffer, &size);
    if (st != 0) return u"<error " + ovwin::fromUtf8(std::to_string(st)) + u">";
    return buffer;
  }
};

TEST_F(PlatformRegistry, CreateOpensWhatExistsAndNamesIgnoreCase) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Vendor\\App", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            0);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  setText(key, u"Colour", u"blue");
  ASSERT_EQ(RegCloseKey(key), 0);

  // Different case and a trailing backslash still name the key made above, so the disposition must
  // say opened, not created.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\vendor\\APP\\", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, &disposition),
            0);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(getText(key, nullptr, u"COLOUR"), u"blue");
  setText(key, u"colour", u"red");  // overwrites the same value
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"software\\VENDOR\\app", u"Colour"), u"red");
  EXPECT_EQ(RegCloseKey(key), 0);
  // Both handles from the creates are closed by now, so a count of zero also shows that the read
  // through a path above left no handle open.
  EXPECT_EQ(ovwin::openRegistryHandleCount(), 0u);

  // Only the low 32 bits of a predefined handle count.
  const HKEY zeroExtended = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
  // On a 64-bit build the usual constant is sign-extended to 0xFFFFFFFF80000001, while this handle
  // has zeros in its upper half. Both must reach the current user's hive.
  EXPECT_EQ(getText(zeroExtended, u"Software\\Vendor\\App", u"colour"), u"red");
}

TEST_F(PlatformRegistry, PathAndHandleRules) {
  HKEY made = create(HKEY_CURRENT_USER, u"Software\\A");
  RegCloseKey(made);
  // Trailing backslashes are dropped, even two of them, but a leading one or a doubled one between
  // names makes the path bad. A missing parent answers the same as a missing last name.
  struct Case {
    const char16_t* path;
    LSTATUS open;
  } cases[] = {
      {u"Software\\A", 0},
      {u"Software\\A\\\\", 0},
      {u"\\Software\\A", ERROR_BAD_PATHNAME},
      {u"Software\\\\A", ERROR_BAD_PATHNAME},
      {u"Software\\Missing", ERROR_FILE_NOT_FOUND},
      {u"Software\\Missing\\Deeper", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    // The handle starts as 1, not null, so finding null after a not-found answer proves that the
    // call cleared it.
    HKEY key = reinterpret_cast<HKEY>(std::uintptr_t{1});
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, c.path, 0, KEY_READ, &key), c.open);
    if (c.open == 0) {
      EXPECT_EQ(RegCloseKey(key), 0);
    }
    if (c.open == ERROR_FILE_NOT_FOUND) {
      EXPECT_EQ(key, nullptr);
    }
  }
  // Key names may have at most 255 characters on Windows, so 256 is the shortest length that has
  // to be refused.
  const std::u16string longName(256, u'k');
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, longName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_INVALID_PARAMETER);
  // A missing place for the result gets a different status from each call: ERROR_BADKEY when
  // creating, ERROR_INVALID_PARAMETER when opening.
  EXPECT_EQ(
      RegCreateKeyExW(HKEY_CURRENT_USER, u"X", 0, nullptr, 0, KEY_WRITE, nullptr, nullptr, nullptr),
      ERROR_BADKEY);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, nullptr),
            ERROR_INVALID_PARAMETER);

  // An empty path under a root is the root itself; under an opened key, a new handle.
  EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u"", 0, KEY_READ, &key), 0);
  EXPECT_EQ(key, HKEY_USERS);
  HKEY first = create(HKEY_CURRENT_USER, u"Software\\A");
  HKEY second = nullptr;
  ASSERT_EQ(RegOpenKeyExW(first, nullptr, 0, KEY_READ, &second), 0);
  EXPECT_NE(first, second);
  // The two handles to one key live separately: closing the first makes only that one invalid, and
  // the second still closes with success afterwards.
  EXPECT_EQ(RegCloseKey(first), 0);
  EXPECT_EQ(RegCloseKey(first), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(second), 0);
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(std::uintptr_t{0x1234567})), ERROR_INVALID_HANDLE);
  // Closing a predefined root succeeds although nothing was opened, unlike null or a made-up
  // number, which are invalid handles.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), 0);
  EXPECT_EQ(RegOpenKeyExW(nullptr, u"Software", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  // The fifth predefined key (performance data) is not kept here.
  const HKEY performance =
      reinterpret_cast<HKEY>(static_cast<std::intptr_t>(static_cast<LONG>(0x80000004u)));
  EXPECT_EQ(RegOpenKeyExW(performance, u"", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
}

TEST_F(PlatformRegistry, MachineHiveIsReadOnlyUnlessConfiguredWritable) {
  // The tests run as root; the refusal comes from the configuration, not from file modes.
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\X", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(
      RegCreateKeyExW(HKEY_CLASSES_ROOT, u".txt", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_ACCESS_DENIED);
  // Existence is decided before the right to write: this missing key answers not found, while the
  // existing key opened with KEY_WRITE near the end of the test answers access denied.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\X", 0, KEY_WRITE, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software"), ERROR_ACCESS_DENIED);

  // The hive has to be writable for a moment so that there is a key to read once it is locked
  // again.
  setMachineWritable(true);
  HKEY made = create(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.txt");
  setText(made, nullptr, u"textfile");
  RegCloseKey(made);
  // HKEY_CLASSES_ROOT is the machine's Software\Classes.
  EXPECT_EQ(getText(HKEY_CLASSES_ROOT, u".TXT", nullptr), u"textfile");

  setMachineWritable(false);
  // What exists opens for reading; writing through it, or opening it to write, is refused.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.txt", 0, KEY_READ, &key), 0);
  EXPECT_EQ(getText(key, nullptr, u""), u"textfile");
  const BYTE one[4] = {1, 0, 0, 0};
  EXPECT_EQ(RegSetValueExW(key, u"n", 0, REG_DWORD, one, 4), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.txt", 0, KEY_WRITE, &key),
            ERROR_ACCESS_DENIED);
  // Creating a key that already exists only opens it, so with read rights it succeeds even though
  // the hive refuses changes.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Classes", 0, nullptr, 0, KEY_READ,
                            nullptr, &key, nullptr),
            0);
  RegCloseKey(key);
}

TEST_F(PlatformRegistry, GetValueTypesExpansionAndSizes) {
  setenv("OVREG_TEST_VAR", "expanded", 1);
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Types");
  setText(key, nullptr, u"default");
  setText(key, u"Path", u"%OVREG_TEST_VAR%\\bin", REG_EXPAND_SZ);
  const BYTE qword[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  const BYTE four[4] = {0, 0, 1, 0};
  // Bin8 and Bin4 hold raw bytes of 8 and 4 so that the type table below can show how a binary's
  // length decides whether it passes as a DWORD.
  ASSERT_EQ(RegSetValueExW(key, u"Q", 0, REG_QWORD, qword, 8), 0);
  ASSERT_EQ(RegSetValueExW(key, u"Bin8", 0, REG_BINARY, qword, 8), 0);
  ASSERT_EQ(RegSetValueExW(key, u"Bin4", 0, REG_BINARY, four, 4), 0);
  // A text stored without its terminator, and an empty one of zero bytes.
  ASSERT_EQ(RegSetValueExW(key, u"Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"abc"), 6), 0);
  // A null pointer is accepted when the size is zero. With a size of 4 there would be bytes to
  // read from it, so the next call is refused.
  ASSERT_EQ(RegSetValueExW(key, u"Zero", 0, REG_SZ, nullptr, 0), 0);
  EXPECT_EQ(RegSetValueExW(key, u"Bad", 0, REG_SZ, nullptr, 4), ERROR_NOACCESS);

  DWORD type = 0;
  EXPECT_EQ(getText(key, nullptr, nullptr), u"default");
  EXPECT_EQ(getText(key, nullptr, u""), u"default");
  // Once expanded, the text is reported as REG_SZ because no variables are left for the caller to
  // expand. With RRF_NOEXPAND both the raw text and its stored type come back.
  EXPECT_EQ(getText(key, nullptr, u"path", RRF_RT_ANY, &type), u"expanded\\bin");
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(getText(key, nullptr, u"path", RRF_RT_ANY | RRF_NOEXPAND, &type),
            u"%OVREG_TEST_VAR%\\bin");
  EXPECT_EQ(type, REG_EXPAND_SZ);
  EXPECT_EQ(getText(key, nullptr, u"Bare"), u"abc");

  // The buffer is deliberately not initialised: the zero in text[0] has to be written by the call.
  // A value of zero stored bytes is read as one terminator, hence the size of 2.
  WCHAR text[8];
  DWORD size = sizeof text;
  ASSERT_EQ(RegGetValueW(key, nullptr, u"Zero", RRF_RT_REG_SZ, &type, text, &size), 0);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(text[0], 0);

  // Too small: the size needed; a size query with no buffer; a missing value.
  BYTE small[4];
  size = sizeof small;
  EXPECT_EQ(RegGetValueW(key, nullptr, u"", RRF_RT_ANY, &type, small, &size), ERROR_MORE_DATA);
  // "default" has 7 characters, so with its terminator it needs 8 * 2 = 16 bytes. The failed read
  // and the query without a buffer must give the same number.
  EXPECT_EQ(size, 16u);
  size = 0;
  EXPECT_EQ(RegGetValueW(key, nullptr, u"", RRF_RT_ANY, nullptr, nullptr, &size), 0);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(RegGetValueW(key, nullptr, u"absent", RRF_RT_ANY, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
  // A buffer without a size is refused because the call could not know how much room there is.
  // With neither, as in the call above, the lookup itself decides the status.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"", RRF_RT_ANY, nullptr, small, nullptr),
            ERROR_INVALID_PARAMETER);

  // Type restrictions.
  BYTE data[64];
  // RRF_RT_DWORD admits a REG_DWORD or a binary of exactly 4 bytes, so Bin4 passes and Bin8 is a
  // mismatch. An expandable text counts as REG_SZ unless RRF_NOEXPAND is given, and asking for
  // REG_EXPAND_SZ without that flag is refused before a type is reported.
  struct Case {
    const char16_t* name;
    DWORD flags;
    LSTATUS status;
    DWORD type;
  } cases[] = {
      {u"Q", RRF_RT_REG_SZ, ERROR_UNSUPPORTED_TYPE, REG_QWORD},
      {u"Q", RRF_RT_QWORD, 0, REG_QWORD},
      {u"Bin8", RRF_RT_DWORD, ERROR_DATATYPE_MISMATCH, REG_BINARY},
      {u"Bin4", RRF_RT_DWORD, 0, REG_BINARY},
      {u"Path", RRF_RT_REG_SZ, 0, REG_SZ},
      {u"Path", RRF_RT_REG_EXPAND_SZ, ERROR_UNSUPPORTED_TYPE, 0},
      {u"Path", RRF_RT_REG_SZ | RRF_NOEXPAND, ERROR_UNSUPPORTED_TYPE, REG_EXPAND_SZ},
  };
  for (const Case& c : cases) {
    // The type is reset for each case so that a value left by the previous one cannot pass. The
    // REG_EXPAND_SZ row depends on this: its expected 0 means the call did not touch the type.
    type = 0;
    size = sizeof data;
    EXPECT_EQ(RegGetValueW(key, nullptr, c.name, c.flags, &type, data, &size), c.status)
        << std::hex << c.flags;
    EXPECT_EQ(type, c.type) << std::hex << c.flags;
  }
  // The fill is nonzero so that zeroing can be seen. The call is told of 4 bytes out of 64, so
  // bytes 0 to 3 must be cleared and byte 4 must keep its 0xAB.
  std::memset(data, 0xAB, sizeof data);
  size = 4;
  EXPECT_EQ(RegGetValueW(key, nullptr, u"", RRF_RT_ANY | RRF_ZEROONFAILURE, nullptr, data, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(data[0] | data[3], 0);
  EXPECT_EQ(data[4], 0xAB);  // only the size it was given

  // RegQueryValueExW answers what was stored: no expansion, no terminator added.
  size = sizeof data;
  ASSERT_EQ(RegQueryValueExW(key, u"Bare", nullptr, &type, data, &size), 0);
  // Three characters were stored without a terminator, so the answer is 3 * 2 = 6 bytes, where
  // RegGetValueW would have added one.
  EXPECT_EQ(size, 6u);
  WCHAR stored[64];
  size = sizeof stored;
  ASSERT_EQ(RegQueryValueExW(key, u"Path", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size),
            0);
  EXPECT_EQ(type, REG_EXPAND_SZ);
  EXPECT_EQ(std::u16string(stored), u"%OVREG_TEST_VAR%\\bin");
  // setText() stored the terminator with the text, so it is part of the size here: 20 characters
  // plus one make 42 bytes.
  EXPECT_EQ(size, (std::u16string(stored).size() + 1) * 2);
  RegCloseKey(key);
}

// An 8-byte binary asked for as a number: 1629, its type and size, and its bytes when the
// buffer holds them. A missing value read with RegQueryValueExW: 2 and a size of 0.
TEST_F(PlatformRegistry, MismatchedBinariesAndMissingValuesAnswerAsWindowsDoes) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Mismatch");
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(RegSetValueExW(key, u"Bin8", 0, REG_BINARY, eight, 8), 0);
  // The rooms are an exact fit, more than enough and too little. Even with 4 bytes the status
  // stays a type mismatch, not ERROR_MORE_DATA, and the size still reports the 8 stored bytes.
  for (const DWORD room : {DWORD{8}, DWORD{16}, DWORD{4}}) {
    BYTE data[16];
    std::memset(data, 0xAB, sizeof data);
    DWORD type = 0;
    DWORD size = room;
    EXPECT_EQ(RegGetValueW(key, nullptr, u"Bin8", RRF_RT_DWORD, &type, data, &size),
              ERROR_DATATYPE_MISMATCH);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 8u);
    // The bytes must match exactly when the room is at least 8. With less room nothing is copied,
    // not even the part that would fit, so the first byte keeps its fill.
    EXPECT_EQ(std::memcmp(data, eight, 8) == 0, room >= 8) << room;
    if (room < 8) {
      EXPECT_EQ(data[0], 0xAB);
    }
  }
  // The empty name stands for the key's default value, which was not set here, so it must be just
  // as missing as a named value.
  for (const char16_t* name : {u"absent", u""}) {
    BYTE data[16];
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(size, 0u);
    // 77 is only a marker: the zero checked below must have been written by the call, also when no
    // buffer is given.
    size = 77;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(size, 0u);
  }
  RegCloseKey(key);
}

// RegSetKeyValueW makes the key and its parents and stores the value in one change, as
// RegCreateKeyExW and RegSetValueExW would.
TEST_F(PlatformRegistry, SetKeyValueMakesTheKeyAndStoresTheValue) {
  const DWORD number = 42;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, u"Software\\Made\\Deep", u"n", REG_DWORD, &number,
                            sizeof number),
            0);
  DWORD back = 0;
  DWORD size = sizeof back;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"SOFTWARE\\made\\DEEP", u"N", RRF_RT_DWORD, nullptr,
                         &back, &size),
            0);
  EXPECT_EQ(back, 42u);
  // Into an opened key and its subkey; the key itself needs the right to set values.
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Made", 0, KEY_QUERY_VALUE, &reader), 0);
  // The handle may only query values, yet storing into a subkey below it works. With a null path
  // the target is the handle's own key, and there the missing right to set values refuses the
  // call.
  EXPECT_EQ(RegSetKeyValueW(reader, u"Sub", u"t", REG_SZ, u"x", 4), 0);
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"Software\\Made\\Sub", u"t"), u"x");
  EXPECT_EQ(RegSetKeyValueW(reader, nullptr, u"t", REG_SZ, u"x", 4), ERROR_ACCESS_DENIED);
  RegCloseKey(reader);

  const struct {
    HKEY root;
    const char16_t* path;
    const void* data;
    DWORD size;
    LSTATUS status;
  } refused[] = {
      {HKEY_LOCAL_MACHINE, u"Software\\Made", &number, 4, ERROR_ACCESS_DENIED},
      {HKEY_CLASSES_ROOT, u".txt", &number, 4, ERROR_ACCESS_DENIED},
      {HKEY_CURRENT_USER, u"\\Software", &number, 4, ERROR_BAD_PATHNAME},
      {HKEY_CURRENT_USER, u"Software\\\\Made", &number, 4, ERROR_BAD_PATHNAME},
      {HKEY_CURRENT_USER, u"Software\\Made", nullptr, 4, ERROR_NOACCESS},
      {reinterpret_cast<HKEY>(std::uintptr_t{0x4321}), u"x", &number, 4, ERROR_INVALID_HANDLE},
  };
  for (const auto& r : refused) {
    // The last error is cleared before each row, so the value checked afterwards belongs to this
    // call and not to an earlier refusal.
    SetLastError(0);
    EXPECT_EQ(RegSetKeyValueW(r.root, r.path, u"v", REG_DWORD, r.data, r.size), r.status)
        << ovwin::toUtf8(r.path);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(r.status));
  }
  HKEY none = nullptr;
  // The refused call must not leave a half-made key in the machine hive. The key of the same path
  // made earlier belongs to the current user's hive and does not count here.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Made", 0, KEY_READ, &none),
            ERROR_FILE_NOT_FOUND);
  // With the machine hive writable, the classes view is made below it.
  setMachineWritable(true);
  // A null value name stores the default value. The size of 10 is the four characters of "Text"
  // and the terminator, two bytes each.
  EXPECT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, u".txt", nullptr, REG_SZ, u"Text", 10), 0);
  EXPECT_EQ(getText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.txt", nullptr), u"Text");
  // RegSetKeyValueW hands out no handle, so the caller could not close one. A count of zero shows
  // that nothing it opened on the way stays open.
  EXPECT_EQ(ovwin::openRegistryHandleCount(), 0u);
}

TEST_F(PlatformRegistry, AccessRightsOfAHandle) {
  // KEY_WRITE does not include KEY_QUERY_VALUE, so the handle that stored the value cannot read it
  // back.
  HKEY writer = create(HKEY_CURRENT_USER, u"Software\\Rights", KEY_WRITE);
  setText(writer, u"v", u"x");
  WCHAR text[8];
  DWORD size = sizeof text;
  EXPECT_EQ(RegGetValueW(writer, nullptr, u"v", RRF_RT_ANY, nullptr, text, &size),
            ERROR_ACCESS_DENIED);
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Rights", 0, KEY_QUERY_VALUE, &reader), 0);
  EXPECT_EQ(RegSetValueExW(reader, u"v", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"y"), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(reader, u"v"), ERROR_ACCESS_DENIED);
  // Reading "x" through the same handle shows both that its query right works and that the two
  // refused calls changed nothing.
  EXPECT_EQ(getText(reader, nullptr, u"v"), u"x");
  RegCloseKey(writer);
  RegCloseKey(reader);
}

TEST_F(PlatformRegistry, DeletionRules) {
  HKEY parent = create(HKEY_CURRENT_USER, u"Software\\Del");
  HKEY child = create(parent, u"Child");
  HKEY grandchild = create(child, u"Grand");
  setText(child, u"v", u"x");
  EXPECT_EQ(RegDeleteValueW(child, u"V"), 0);
  EXPECT_EQ(RegDeleteValueW(child, u"v"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(child, nullptr), ERROR_FILE_NOT_FOUND);  // no default value

  // Only a key without subkeys can be deleted, so Grand has to go before Child can.
  EXPECT_EQ(RegDeleteKeyW(parent, u"Child"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKeyW(parent, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteKeyW(parent, u"Nothing"), ERROR_FILE_NOT_FOUND);
  // An empty path names the key behind the handle itself. For a predefined root that is refused,
  // while for an opened key, as with grandchild below, it deletes that key.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(grandchild, u""), 0);  // the key the handle refers to
  // The value is stored just before the delete to show that values, unlike subkeys, do not stand
  // in its way.
  setText(child, u"w", u"y");
  EXPECT_EQ(RegDeleteKeyW(parent, u"CHILD"), 0);  // its values go with it

  // Handles to a deleted key answer that it is gone.
  EXPECT_EQ(RegSetValueExW(child, u"w", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"z"), 4),
            ERROR_KEY_DELETED);
  // A new key of the same name is a different key: the old handle is not attached to it, and the
  // value "w" from before the delete is missing.
  HKEY again = create(parent, u"Child");
  EXPECT_EQ(getText(again, nullptr, u"w"), u"<error 2>");  // nothing of the old key came back
  // child and grandchild refer to deleted keys, but their handles are still open and must close
  // with success like the others.
  for (HKEY k : {parent, child, grandchild, again})
    EXPECT_EQ(RegCloseKey(k), 0);
}

TEST_F(PlatformRegistry, FailuresSetTheLastErrorAndSuccessLeavesIt) {
  HKEY key = nullptr;
  // 1234 is a marker that the failing call has to replace. Set again further down, it has to
  // survive a successful create.
  SetLastError(1234);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\X", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(1234);
  key = create(HKEY_CURRENT_USER, u"Software");
  EXPECT_EQ(GetLastError(), 1234u);
  RegCloseKey(key);
}

TEST_F(PlatformRegistry, ValuesKeepTheirBytesAndHivesAreSeparate) {
  // Multiplying by 7 modulo 256 passes through each byte value once before repeating, zeros
  // included, so a read that stopped at a zero or treated the data as text would show. At i = 37,
  // for example, 259 becomes 3.
  std::vector<BYTE> blob(3000);
  for (std::size_t i = 0; i < blob.size(); ++i)
    blob[i] = static_cast<BYTE>(i * 7);
  HKEY key = create(HKEY_USERS, u"S-1\\Blob");
  // 77 is not one of Windows' own value types. It must be stored as given, pass RRF_RT_ANY and
  // come back unchanged.
  ASSERT_EQ(RegSetValueExW(key, u"b", 0, 77, blob.data(), static_cast<DWORD>(blob.size())), 0);
  std::vector<BYTE> back(4000);
  DWORD size = static_cast<DWORD>(back.size());
  DWORD type = 0;
  ASSERT_EQ(RegGetValueW(key, nullptr, u"b", RRF_RT_ANY, &type, back.data(), &size), 0);
  EXPECT_EQ(type, 77u);
  // Cutting the larger buffer to the reported size lets the comparison check the length of 3000 as
  // well as the bytes.
  back.resize(size);
  EXPECT_EQ(back, blob);
  RegCloseKey(key);
  // The key was made under HKEY_USERS, and the current user's hive must not show it.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"S-1", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

  std::string report;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS}) {
    EXPECT_TRUE(ovwin::checkRegistryHive(root, report)) << report;
  }
}

// Reads of a key path remember the key they found: each later read must still answer for
// the key that path names now, below the key it starts from.
TEST_F(PlatformRegistry, RepeatedReadsOfAPathFollowItsKey) {
  HKEY base = create(HKEY_CURRENT_USER, u"Software\\Again");
  HKEY a = create(base, u"A");
  setText(a, u"v", u"first and longer text");
  // This first read gives the path a chance to be remembered. The next one spells it in other case
  // and must find the same value.
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"Software\\Again\\A", u"v"), u"first and longer text");
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"software\\AGAIN\\a", u"V"), u"first and longer text");
  // The same names below another key name another key.
  EXPECT_EQ(getText(base, u"A", u"v"), u"first and longer text");
  // The path "A" was just read from base with success. From the root it names nothing, so a
  // remembered key must depend on where the read starts, not on the path alone.
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"A", u"v"), u"<error 2>");
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"Software\\Again\\A", u"missing"), u"<error 2>");

  // Deleted and made again: the new key's value, and nothing of the old one.
  ASSERT_EQ(RegDeleteKeyW(base, u"A"), 0);
  // The path was read before the delete, so a remembered key would be stale now. Reading by path
  // answers 2, not found, while the old handle answers 1018, key deleted.
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"Software\\Again\\A", u"v"), u"<error 2>");
  EXPECT_EQ(getText(a, nullptr, u"v"), u"<error 1018>");  // a handle to the deleted key
  HKEY again = create(base, u"A");
  setText(again, u"w", u"new");
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"Software\\Again\\A", u"v"), u"<error 2>");
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"Software\\Again\\A", u"w"), u"new");
  // The value is replaced through a handle after it was read by path, so the next read must fetch
  // it again and not repeat "new".
  setText(again, u"w", u"x");
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"Software\\Again\\A", u"w"), u"x");

  // Paths of many names, and the classes view, whose handle adds names of its own.
  std::u16string deep = u"Software\\Again";
  // Twenty more names, K0 to K19, make a path of 22 names. It must read the same with and without
  // a trailing backslash.
  for (int i = 0; i < 20; ++i)
    deep += u"\\K" + ovwin::fromUtf8(std::to_string(i));
  HKEY leaf = create(HKEY_CURRENT_USER, deep.c_str());
  setText(leaf, u"v", u"deep");
  EXPECT_EQ(getText(HKEY_CURRENT_USER, deep.c_str(), u"v"), u"deep");
  EXPECT_EQ(getText(HKEY_CURRENT_USER, (deep + u"\\").c_str(), u"v"), u"deep");
  setMachineWritable(true);
  HKEY ext = create(HKEY_CLASSES_ROOT, u".again");
  setText(ext, nullptr, u"class");
  EXPECT_EQ(getText(HKEY_CLASSES_ROOT, u".again", nullptr), u"class");
  EXPECT_EQ(getText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.again", nullptr), u"class");
  // The name worked from HKEY_CLASSES_ROOT because that handle stands for Software\Classes.
  // Directly under the machine root the same name must not be found.
  EXPECT_EQ(getText(HKEY_LOCAL_MACHINE, u".again", nullptr), u"<error 2>");
  for (HKEY k : {base, a, again, leaf, ext})
    RegCloseKey(k);
}

TEST_F(PlatformRegistry, AnotherConfiguredPlaceIsAnotherRegistry) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Here");
  setText(key, u"v", u"first");
  // The folder is changed while the process runs, and the next read from the root must already
  // follow it to a registry without this key.
  setenv("OVWIN_REGISTRY_DIR", (dir() + "/elsewhere").c_str(), 1);
  EXPECT_EQ(getText(HKEY_CURRENT_USER, u"Software\\Here", u"v"), u"<error 2>");
  // The key opened before keeps its own hive.
  EXPECT_EQ(getText(key, nullptr, u"v"), u"first");
  RegCloseKey(key);
}

// A process that only reads a hive adds nothing to it: no journal grows at each start.
TEST_F(PlatformRegistry, AProcessThatOnlyReadsLeavesTheHiveAsItWas) {
  HKEY key = create(HKEY_CURRENT_USER, u"Software\\Kept");
  setText(key, u"v", u"kept");
  RegCloseKey(key);
  const std::string hive = dir() + "/registry/HKCU.db";
  // With an error code, file_size does not throw for a missing file but returns the largest value,
  // so a journal that is absent both times compares equal. The "-wal" file is measured too because
  // SQLite can append there while the main file keeps its size.
  const auto sizes = [&] {
    std::error_code ec;
    return std::vector<std::uintmax_t>{std::filesystem::file_size(hive, ec),
                                       std::filesystem::file_size(hive + "-wal", ec)};
  };
  // The single quotes keep the shell from touching the expression. Four backslashes in this source
  // become two in the command, which the string inside the expression reads as one.
  const std::string command = std::string(OV_BIN_DIR) +
                              "/ovhost -q -e '(VEXT-REG-GET "
                              "\"HKEY_CURRENT_USER\\\\Software\\\\Kept\" \"v\")'";
  // Failing to start and exiting with an error give different texts, so a failed comparison shows
  // which happened. Output is kept only up to 63 bytes, enough for the short value.
  const auto read = [&] {
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return std::string("<no child>");
    char out[64] = {};
    const std::size_t got = std::fread(out, 1, sizeof out - 1, child);
    return ::pclose(child) == 0 ? std::string(out, got) : std::string("<failed>");
  };
  // The host's first start stores its profile; later starts only read.
  EXPECT_EQ(read(), "\"kept\"\n");
  // The sizes are taken only after the first start. Two more starts follow, so growth at each of
  // them would show.
  const auto before = sizes();
  EXPECT_EQ(read(), "\"kept\"\n");
  EXPECT_EQ(read(), "\"kept\"\n");
  EXPECT_EQ(sizes(), before);
}

TEST_F(PlatformRegistry, TwoProcessesWritingOneHiveLoseNothing) {
  constexpr int kCount = 300;
  // Both writers are started before either is waited for, so that their writes can overlap. The
  // checks below need both to have finished.
  const int a = regtest::runWriter({"registry", "a", std::to_string(kCount)});
  const int b = regtest::runWriter({"registry", "b", std::to_string(kCount)});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(regtest::waitFor(a), 0);
  EXPECT_EQ(regtest::waitFor(b), 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Load", 0, KEY_READ, &key), 0);
  // Hits are counted instead of checked one by one, so a single number tells how many were lost. A
  // value counts only if it reads as a REG_DWORD and equals its index: "a7" must hold 7. Two
  // writers of 300 must give 600.
  int found = 0;
  for (const char* prefix : {"a", "b"}) {
    for (int i = 0; i < kCount; ++i) {
      DWORD value = 0;
      DWORD size = sizeof value;
      const std::u16string name = ovwin::fromUtf8(prefix + std::to_string(i));
      if (RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) == 0 &&
          value == static_cast<DWORD>(i)) {
        ++found;
      }
    }
  }
  EXPECT_EQ(found, 2 * kCount);
  RegCloseKey(key);
}

}  // namespace
