// The host's status bar: its progress meter, which the desktop shows (a status line at the
// terminal, entries of the record under the scripted driver).
#include <new>

#include "ov/oved.h"
#include "ovwin/desktop.h"
#include "ovwin/text.h"

OV_HOST_API int ovedSetStatusBarProgressMeter(const WCHAR* label, int minimum,
                                              int maximum) noexcept {
  // A meter needs a range to fill.
  if (maximum <= minimum) return -1;
  try {
    ovwin::desktop::showMeter(ovwin::wideView(label), minimum, maximum);
    return 0;
  } catch (...) {
    return -1;
  }
}

OV_HOST_API int ovedSetStatusBarProgressMeterPos(int position) noexcept {
  try {
    if (!ovwin::desktop::meter()) return -1;
    ovwin::desktop::setMeterPosition(position);
    return 0;
  } catch (...) {
    return -1;
  }
}

OV_HOST_API void ovedRestoreStatusBar() noexcept {
  try {
    ovwin::desktop::hideMeter();
  } catch (...) {
  }
}
