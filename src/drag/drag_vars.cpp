// Reading the drag's system variables. A text that a read hands over is freed at once.
#include "drag/drag_vars.h"

#include <cmath>

#include "ov/oved.h"
#include "ov/ovut.h"

namespace vext {

namespace {

// Reads a variable into rb; false (and nothing to free) when the read fails.
bool readVar(const WCHAR* name, resbuf& rb) noexcept {
  rb = resbuf{};
  if (ovedGetVar(name, &rb) != kStatusNormal) return false;
  if (rb.type == kResText) {
    orvn_free(rb.value.text);
    rb.value.text = nullptr;
  }
  return true;
}

}  // namespace

int getIntSysVar(const WCHAR* name) noexcept {
  resbuf rb;
  if (!readVar(name, rb)) return -1;
  switch (rb.type) {
    case kResReal: {
      const double v = std::trunc(rb.value.real);
      // Outside the integers (or not a number) there is no value to truncate to.
      return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int>(v) : -1;
    }
    case kResShort:
      return rb.value.int16;
    case kResLong:
      return rb.value.int32;
    default:
      return -1;
  }
}

double getElevation() noexcept {
  resbuf rb;
  if (!readVar(u"ELEVATION", rb)) return 0.0;
  switch (rb.type) {
    case kResReal:
      return rb.value.real;
    case kResShort:
      return rb.value.int16;
    case kResLong:
      return rb.value.int32;
    default:
      return 0.0;
  }
}

void readDirection(const WCHAR* name, double (&out)[3]) noexcept {
  out[0] = out[1] = out[2] = 0.0;
  resbuf rb;
  if (!readVar(name, rb)) return;
  if (rb.type == kResPoint3d) {
    for (int k = 0; k < 3; ++k)
      out[k] = rb.value.point[k];
  } else if (rb.type == kResPoint2d) {
    out[0] = rb.value.point[0];
    out[1] = rb.value.point[1];
    out[2] = getElevation();
  }
}

}  // namespace vext
