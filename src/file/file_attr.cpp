// VEXT-FILE-ATTR: reads a file's attributes, and sets the settable ones first when asked.
#include <cstdint>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/file.h"

namespace vext {

namespace {

// Read-only, hidden, system and archive.
constexpr DWORD kSettableAttributes = 39;

}  // namespace

int fileAttr() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* name = nullptr;
  if (!args.takeText(name)) return reportError(4);
  std::int32_t value = 0;
  const bool setting = !args.atEnd();
  if (setting && (!args.takeShort(value) || value < 0)) return reportError(4);
  if (!args.atEnd()) return reportError(4);
  const WCHAR* path = name ? name : u"";

  if (setting && !SetFileAttributesW(path, static_cast<DWORD>(value) & kSettableAttributes)) {
    ovedRetNil();
    return kFuncResult;
  }
  const DWORD attributes = GetFileAttributesW(path);
  recordSystemError();
  ovedRetInt(static_cast<std::int32_t>(attributes));
  return kFuncResult;
}

}  // namespace vext
