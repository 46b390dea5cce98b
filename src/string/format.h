// Positional formatting for VEXT-STR-FORMAT: "%1" to "%9" in a format stand for the
// arguments after it, as text.
#pragma once

#include <cstdint>
#include <vector>

#include "ov/string.h"
#include "ovwin/types.h"

namespace vext {

// One argument after the format: its type code and value. A text is the host's, referred
// to for the duration of the call.
struct FormatEntry {
  std::int16_t type = 0;
  double real = 0;
  std::int32_t integer = 0;
  const WCHAR* text = nullptr;
};

// Conversion buffers hold this many characters, so no real in any unit is ever cut.
inline constexpr std::size_t kConversionBufferSize = 512;

// Appends the format to out with each directive replaced by its entry's text: a text as it
// is, a real in the drawing's linear units, an integer in decimal. False, with out partly
// built, when a directive refers to an argument that was not given.
bool formatEntries(const WCHAR* format, const std::vector<FormatEntry>& entries, OvString& out);

}  // namespace vext
