// VEXT-STR-FIND and VEXT-STR-REPLACE: the position of a text or a pattern, and replacing
// its occurrences. Here the optional switches turn case sensitivity off and pattern mode on.
#include <cstdint>
#include <string>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/text.h"
#include "string/find_text.h"
#include "string/pattern.h"
#include "string/replace.h"

namespace vext {

namespace {

const WCHAR* orEmpty(const WCHAR* text) noexcept {
  return text ? text : u"";
}

void returnPosition(std::size_t offset) {
  if (offset == kTextNotFound) {
    ovedRetNil();
  } else {
    ovedRetInt(static_cast<std::int32_t>(offset + 1));
  }
}

}  // namespace

int strFind() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* what = nullptr;
  const WCHAR* text = nullptr;
  if (!args.takeText(what) || !args.takeText(text)) return reportError(25);
  const bool ignoreCase = args.takeSwitch();
  const bool patternMode = args.takeSwitch();
  if (!args.atEnd()) return reportError(25);
  what = orEmpty(what);
  text = orEmpty(text);
  if (!patternMode) {
    returnPosition(findText(ovwin::wideView(text), ovwin::wideView(what), ignoreCase));
    return kFuncResult;
  }
  if (compilePattern(what) != 0) {
    ovedRetInt(-1);
    return kFuncResult;
  }
  std::int32_t start = 0;
  std::int32_t end = 0;
  returnPosition(matchPattern(text, text, &start, &end, ignoreCase)
                     ? static_cast<std::size_t>(start)
                     : kTextNotFound);
  return kFuncResult;
}

int strReplace() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* what = nullptr;
  const WCHAR* with = nullptr;
  const WCHAR* text = nullptr;
  if (!args.takeText(what) || !args.takeText(with) || !args.takeText(text)) {
    return reportError(27);
  }
  const bool ignoreCase = args.takeSwitch();
  const bool patternMode = args.takeSwitch();
  std::int32_t count = 0;
  if (!args.atEnd() && (!args.takeShort(count) || count < 0)) return reportError(27);
  if (!args.atEnd()) return reportError(27);
  const std::u16string result = replaceText(what, with, text, ignoreCase, patternMode, count);
  ovedRetStr(result.c_str());
  return kFuncResult;
}

}  // namespace vext
