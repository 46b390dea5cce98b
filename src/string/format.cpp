// Positional formatting: "%" and a digit from 1 to 9 is a directive; everything else,
// a "%" before anything but such a digit included, is copied as it is.
#include "string/format.h"

#include "ov/db.h"
#include "ovwin/format.h"

namespace vext {

namespace {

void appendEntry(const FormatEntry& entry, OvString& out) {
  WCHAR buffer[kConversionBufferSize] = {};
  switch (entry.type) {
    case kResText:
      if (entry.text) out.append(entry.text);
      return;
    case kResReal:
      // The host's conversion; on failure it leaves the empty text, which is appended.
      ovdbRToS(entry.real, -1, -1, buffer, kConversionBufferSize);
      out.append(buffer);
      return;
    default:
      ovwin::formatWTo(buffer, kConversionBufferSize, u"%d", entry.integer);
      out.append(buffer);
      return;
  }
}

}  // namespace

bool formatEntries(const WCHAR* format, const std::vector<FormatEntry>& entries, OvString& out) {
  for (const WCHAR* p = format ? format : u""; *p; ++p) {
    if (p[0] == u'%' && p[1] >= u'1' && p[1] <= u'9') {
      const auto index = static_cast<std::size_t>(p[1] - u'1');
      if (index >= entries.size()) return false;
      appendEntry(entries[index], out);
      ++p;
    } else {
      out.append(*p);
    }
  }
  return true;
}

}  // namespace vext
