// VEXT-STR-FIND and VEXT-STR-REPLACE: the position of a text or a pattern, and replacing
// its occurrences. Here the optional switches turn case sensitivity off and pattern mode on.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "string/find_text.h"
#include "string/pattern.h"
#include "string/replace.h"

namespace vext {

namespace {

// The result of the last replacement: kept from call to call, so that replacing in a long
// text does not need fresh memory each time; a buffer much larger than usual is let go.
std::u16string& replaceBuffer() {
  static std::u16string buffer;
  return buffer;
}

void releaseLargeBuffer(std::u16string& buffer) {
  constexpr std::size_t kKept = std::size_t{1} << 22;  // characters
  if (buffer.capacity() > kKept) std::u16string().swap(buffer);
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
  std::u16string_view what;
  std::u16string_view text;
  if (!args.takeText(what) || !args.takeText(text)) return reportError(25);
  const bool ignoreCase = args.takeSwitch();
  const bool patternMode = args.takeSwitch();
  if (!args.atEnd()) return reportError(25);
  if (!patternMode) {
    returnPosition(findText(text, what, ignoreCase));
    return kFuncResult;
  }
  // The argument texts are terminated where their views end.
  if (compilePattern(what.data()) != 0) {
    ovedRetInt(-1);
    return kFuncResult;
  }
  std::int32_t start = 0;
  std::int32_t end = 0;
  const bool found = matchPatternSized(text.data(), text.size(), 0, &start, &end, ignoreCase);
  if (!found && patternSearchStopped()) return reportError(47);
  returnPosition(found ? static_cast<std::size_t>(start) : kTextNotFound);
  return kFuncResult;
}

int strReplace() {
  ArgCursor args(ovedGetArgs());
  std::u16string_view what;
  std::u16string_view with;
  std::u16string_view text;
  if (!args.takeText(what) || !args.takeText(with) || !args.takeText(text)) {
    return reportError(27);
  }
  const bool ignoreCase = args.takeSwitch();
  const bool patternMode = args.takeSwitch();
  std::int32_t count = 0;
  if (!args.atEnd() && (!args.takeShort(count) || count < 0)) return reportError(27);
  if (!args.atEnd()) return reportError(27);
  std::u16string& result = replaceBuffer();
  const std::size_t limit = std::max(kReplaceResultLimit, text.size());
  const bool fits = replaceInto(result, what, with, text, ignoreCase, patternMode, count, limit);
  if (patternMode && patternSearchStopped()) {
    // A search stopped at the user's break: the call fails, whatever was replaced so far.
    releaseLargeBuffer(result);
    return reportError(47);
  }
  if (fits) ovedRetStrN(result.data(), result.size());
  releaseLargeBuffer(result);
  return fits ? kFuncResult : reportError(46);
}

}  // namespace vext
