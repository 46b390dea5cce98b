// sysvarAsText: the host's value read with ovedGetVar and written into the shared buffer.
#include "vars/sysvar_text.h"

#include <string>

#include "ov/db.h"
#include "ov/oved.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace vext {

namespace {

// Turns a host variable of whatever type into text in one static buffer. sysvarAsText empties the
// buffer, asks the host and then fills it by the type of the answer, using putDecimal for both
// integer types. Since callers get a pointer into the buffer, they must copy the text before the
// next call.
WCHAR sysvarText[kSysvarTextSize];

void putDecimal(long long v) noexcept {
  const std::string digits = std::to_string(v);
  std::size_t i = 0;
  // Stops one short of the buffer's size, so the terminator below has a place.
  for (; i < digits.size() && i + 1 < kSysvarTextSize; ++i)
    sysvarText[i] = static_cast<WCHAR>(digits[i]);
  sysvarText[i] = 0;
}

}  // namespace

const WCHAR* sysvarAsText(const WCHAR* name) noexcept {
  // Emptied first, so an unknown variable does not answer with the previous one's text.
  sysvarText[0] = 0;
  resbuf value{};
  if (ovedGetVar(name, &value) != kStatusNormal) return sysvarText;
  switch (value.type) {
    case kResReal:
      ovdbRToS(value.value.real, -1, -1, sysvarText, kSysvarTextSize);
      break;
    case kResShort:
      putDecimal(value.value.int16);
      break;
    case kResAngle:
      ovdbAngToS(value.value.real, -1, -1, sysvarText, kSysvarTextSize);
      break;
    case kResText: {
      const std::u16string_view text = ovwin::wideView(value.value.text);
      // The longest text copied whole has 4094 characters; one of 4095 gets the error text, as
      // does a null text.
      if (value.value.text && text.size() < kSysvarTextSize - 1) {
        ovwin::wideCopy(sysvarText, kSysvarTextSize, text);
      } else {
        ovwin::wideCopy(sysvarText, kSysvarTextSize, u"Sysvar error, string too long");
      }
      // The string in the answer is the caller's to free, and only after it was copied.
      orvn_free(value.value.text);
      break;
    }
    case kResLong:
      putDecimal(value.value.int32);
      break;
    default:
      ovwin::wideCopy(sysvarText, kSysvarTextSize, u"Sysvar error");
      break;
  }
  return sysvarText;
}

}  // namespace vext
