// VEXT-INI-GET and VEXT-INI-SET over the platform's private-profile calls; the file name is
// handed to the platform as the script gave it.
#include <memory>

#include "file/path_normal.h"
#include "frame/handlers.h"
#include "frame/messages.h"
#include "frame/result_list.h"
#include "frame/results.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ov/resbuf.h"
#include "ovwin/profile.h"

namespace vext {

namespace {

constexpr DWORD kIniBufferSize = 16384;

// The first four arguments, each a text: file, section, key, and the default or value.
// Further arguments are not looked at. False when one of the four is not a text.
struct IniArgs {
  const WCHAR* text[4] = {};
  int count = 0;
};

bool readIniArgs(IniArgs& args) noexcept {
  ArgCursor cursor(ovedGetArgs());
  while (args.count < 4 && !cursor.atEnd()) {
    const WCHAR* text = nullptr;
    if (!cursor.takeText(text)) return false;
    args.text[args.count++] = text ? text : u"";
  }
  return true;
}

const WCHAR* given(const IniArgs& args, int index) noexcept {
  return index < args.count ? args.text[index] : nullptr;
}

}  // namespace

int iniGet() {
  IniArgs args;
  if (!readIniArgs(args) || args.count < 1) return reportError(14);
  const WCHAR* section = given(args, 1);
  const WCHAR* key = given(args, 2);
  const WCHAR* fallback = args.count > 3 ? args.text[3] : u"";
  // Not cleared: the platform terminates what it writes, and the list is read up to its
  // double terminator. One buffer a thread, kept: the answer is copied out before the next
  // call can need it, and a read then allocates nothing of its own.
  thread_local const auto buffer = std::make_unique_for_overwrite<WCHAR[]>(kIniBufferSize);
  const DWORD copied =
      GetPrivateProfileStringW(section, key, fallback, buffer.get(), kIniBufferSize, args.text[0]);
  if (copied == 0) {
    recordSystemError();
    ovedRetNil();
    return kFuncResult;
  }
  if (section && key) {
    ovedRetStr(buffer.get());
    return kFuncResult;
  }
  VextRbList list;
  const WCHAR* end = buffer.get() + kIniBufferSize;
  for (const WCHAR* name = buffer.get(); name < end && *name; name += textLength(name) + 1) {
    list.appendText(name);
  }
  ovedRetList(list.head());
  return kFuncResult;
}

int iniSet() {
  IniArgs args;
  if (!readIniArgs(args) || args.count < 2) return reportError(15);
  return answerSuccess(
      WritePrivateProfileStringW(args.text[1], given(args, 2), given(args, 3), args.text[0]));
}

}  // namespace vext
