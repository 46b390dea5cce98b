// VEXT-STR-FORMAT: a text built from a format and up to nine texts, reals or integers.
#include <vector>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ov/string.h"
#include "string/format.h"

namespace vext {

int strFormat() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* format = nullptr;
  if (!args.takeText(format)) return reportError(26);
  std::vector<FormatEntry> entries;
  // Order matters: the first argument after the format becomes entries[0], which "%1" reads.
  for (; !args.atEnd(); args.advance()) {
    const resbuf* rb = args.current();
    FormatEntry entry;
    entry.type = rb->type;
    switch (rb->type) {
      case kResText:
        // Only the pointer is kept, so the argument list must stay alive until formatEntries has
        // run.
        entry.text = rb->value.text;
        break;
      case kResReal:
        entry.real = rb->value.real;
        break;
      case kResShort:
        entry.integer = rb->value.int16;
        break;
      case kResLong:
        entry.integer = rb->value.int32;
        break;
      default:
        return reportError(26);
    }
    entries.push_back(entry);
  }
  OvString result;
  // With two entries, "%3" gives index 2 and fails, and the partly built result is dropped; an
  // entry that no directive names is ignored.
  if (!formatEntries(format, entries, result)) return reportError(26);
  ovedRetStr(result.kwszPtr());
  return kFuncResult;
}

}  // namespace vext
