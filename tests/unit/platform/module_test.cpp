// Libraries: the search order, code libraries and their exports, resource files read as
// data, module handles found from an address, strings and dialog templates, and the
// current resource module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ovwin/error.h"
#include "ovwin/module.h"
#include "ovwin/resource.h"
#include "ovwin/text.h"
#include "support/scratch.h"

namespace {

using test::writeFile;

// Loads libraries and resource files by the Windows calls and checks the handles, exports, strings
// and dialogs they give. Loads are counted: the same file gives the same handle again, and each
// successful load needs its own FreeLibrary. The current folder, PATH and the current resource
// module belong to the whole process, so a test that changes PATH or the module sets it back for
// those that follow.
std::u16string wide(const std::string& s) {
  return ovwin::fromUtf8(s);
}

TEST(Libraries, ResourceFileOpensAsDataAndNeverAsCode) {
  // Without a data flag the file is taken for code and refused. The error code shows that it was
  // found but has the wrong format.
  const HMODULE code = LoadLibraryW(u"OvSolvoRes.dll");  // found beside the executable
  EXPECT_EQ(code, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  const HMODULE data = LoadLibraryExW(u"OvSolvoRes.dll", nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(GetProcAddress(data, "ovrxEntryPoint"), nullptr);
  WCHAR buf[128];
  EXPECT_GT(LoadStringW(data, 32, buf, 128), 0);
  EXPECT_EQ(std::u16string(buf), u"VEXT-SYS-LASTERR takes no arguments.");
  // The size counts the closing zero, so 5 leaves room for four characters, and the call returns
  // the number copied.
  EXPECT_EQ(LoadStringW(data, 32, buf, 5), 4);  // cut to the buffer
  EXPECT_EQ(std::u16string(buf), u"VEXT");
  EXPECT_EQ(LoadStringW(data, 999, buf, 128), 0);
  // A missing string also empties the buffer, so the text of the previous call cannot be mistaken
  // for it.
  EXPECT_EQ(buf[0], 0);
  const ovwin::DialogTemplate* editor = ovwin::findDialogTemplate(data, 135);
  ASSERT_NE(editor, nullptr);
  bool hasEdit = false, hasLabel = false;
  for (const auto& c : editor->controls) {
    hasEdit |= c.id == 1008 && c.kind == u"EDIT";
    hasLabel |= c.id == 1009 && c.kind == u"STATIC";
  }
  EXPECT_TRUE(hasEdit && hasLabel);
  ASSERT_NE(ovwin::findDialogTemplate(data, 136), nullptr);
  EXPECT_EQ(ovwin::findDialogTemplate(data, 136)->controls.at(0).id, 1011);
  EXPECT_TRUE(FreeLibrary(data));
  // The refused load at the top left no count behind, so the one call above was enough to unload
  // the file.
  EXPECT_FALSE(FreeLibrary(data));  // gone
}

// here.res lies in both folders and must come from the current one, while path.res can be found
// only through PATH.
TEST(Libraries, SearchTakesTheCurrentFolderThenPath) {
  const std::string here = test::scratchBase() + "/cwd";
  const std::string onPath = test::scratchBase() + "/onpath";
  ASSERT_EQ(system(("mkdir -p " + here + " " + onPath).c_str()), 0);
  writeFile(here + "/here.res", "OVRES 1\nSTRING 7 \"from the current folder\"\n");
  writeFile(onPath + "/path.res", "OVRES 1\nSTRING 7 \"from PATH\"\n");
  writeFile(onPath + "/here.res", "OVRES 1\nSTRING 7 \"shadowed\"\n");
  test::CurrentFolder inHere(here);
  // getenv may answer null, from which a std::string cannot be made. The copy is taken before
  // setenv, which may invalidate the pointer.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (onPath + ":" + oldPath).c_str(), 1);
  const DWORD flags = LOAD_LIBRARY_AS_DATAFILE;
  WCHAR buf[64];
  HMODULE a = LoadLibraryExW(u"here.res", nullptr, flags);
  HMODULE b = LoadLibraryExW(u"path.res", nullptr, flags);
  HMODULE c = LoadLibraryExW(wide("Z:" + onPath + "/path.res").c_str(), nullptr, flags);
  EXPECT_EQ(LoadLibraryExW(u"nowhere.res", nullptr, flags), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  ASSERT_TRUE(a && b && c);
  LoadStringW(a, 7, buf, 64);
  EXPECT_EQ(std::u16string(buf), u"from the current folder");
  LoadStringW(b, 7, buf, 64);
  EXPECT_EQ(std::u16string(buf), u"from PATH");
  // One handle now carries two loads, so b and c are both freed below.
  EXPECT_EQ(b, c);  // the same file is the same library
  FreeLibrary(a);
  FreeLibrary(b);
  FreeLibrary(c);
  setenv("PATH", oldPath.c_str(), 1);
}

TEST(Libraries, CodeLibraryExportsAndKnowsItsOwnHandle) {
  const HMODULE m = LoadLibraryW(u"vextutil.ovx");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(GetProcAddress(m, "ovrxEntryPoint"), nullptr);
  EXPECT_EQ(GetProcAddress(m, "no_such_symbol"), nullptr);
  // This is the mangled name of the C++ function vext::reportError(unsigned short).
  EXPECT_EQ(GetProcAddress(m, "_ZN4vext11reportErrorEt"), nullptr);  // hidden inside
  EXPECT_EQ(LoadLibraryW(u"vextutil.ovx"), m);
  EXPECT_EQ(GetModuleHandleW(u"vextutil.ovx"), m);
  HMODULE fromAddress = nullptr;
  // The flag for an unchanged count means this lookup adds no load. Only the two LoadLibraryW
  // calls have to be matched by the two FreeLibrary calls at the end.
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(GetProcAddress(m, "ovrxEntryPoint")), &fromAddress));
  EXPECT_EQ(fromAddress, m);
  // Its own messages live in its resource section.
  WCHAR buf[128];
  EXPECT_GT(LoadStringW(m, 349, buf, 128), 0);
  WCHAR path[512];
  EXPECT_GT(GetModuleFileNameW(m, path, 512), 0u);
  EXPECT_EQ(std::u16string(path).substr(0, 2), u"Z:");
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(Libraries, CurrentResourceModuleStartsAsTheExecutable) {
  EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
  const HMODULE data = LoadLibraryExW(u"OvSolvoRes.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  AfxSetResourceHandle(data);
  EXPECT_EQ(AfxGetResourceHandle(), data);
  // Null stands for the executable, so this undoes the change before the library is freed and
  // leaves no stale handle as the current module.
  AfxSetResourceHandle(nullptr);
  EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
  FreeLibrary(data);
}

}  // namespace
