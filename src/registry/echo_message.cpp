// The message text comes from the resource library; only its number and values are here.
#include "registry/echo_message.h"

#include <cmath>

#include "frame/messages.h"
#include "ov/oved.h"
#include "ov/ovut.h"
#include "ov/resbuf.h"

namespace vext {

namespace {

constexpr std::size_t kEchoTextSize = 2048;

}  // namespace

bool commandEchoOn() noexcept {
  resbuf value{};
  const int status = ovedGetVar(u"CMDECHO", &value);
  if (ovResTypeHoldsText(value.type) && value.value.text) {
    orvn_free(value.value.text);
    return true;
  }
  if (status != kStatusNormal) return true;
  switch (value.type) {
    case kResReal:
      // Truncated toward zero: only a real between -1 and 1 reads as 0.
      return std::trunc(value.value.real) != 0.0;
    case kResShort:
      return value.value.int16 != 0;
    case kResLong:
      return value.value.int32 != 0;
    default:
      return true;
  }
}

void echoMessageV(std::uint16_t number, const ovwin::FormatArg* values,
                  std::size_t count) noexcept {
  if (!commandEchoOn()) return;
  try {
    ResourceLibraryScope scope;
    const std::u16string format = loadMessage(number);
    WCHAR text[kEchoTextSize];
    ovwin::formatTo(text, kEchoTextSize, format.c_str(), values, count);
    // The formatted text is printed as it is, never read as a format again.
    ovutPrintf(u"%s", static_cast<const WCHAR*>(text));
  } catch (...) {
    // Out of memory while loading the message: nothing is printed.
  }
}

}  // namespace vext
