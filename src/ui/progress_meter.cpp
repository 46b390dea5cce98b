// VEXT-UI-PROGRESS: starts, moves and takes down the host's status-bar meter. What a call
// does depends on its arguments and on whether a meter runs: a label starts a new meter, a
// number alone moves a running one, no argument takes it down.
#include <cstdint>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ui/progress_meter.h"

namespace vext {

bool meterActive = false;

namespace {

constexpr std::int32_t kDefaultMaximum = 100;

// T when the host set the meter up (its answer 0), else nil.
int startMeter(const WCHAR* label, std::int32_t maximum) {
  if (ovedSetStatusBarProgressMeter(label, 0, maximum) == 0) {
    meterActive = true;
    ovedRetT();
  } else {
    ovedRetNil();
  }
  return kFuncResult;
}

}  // namespace

int uiProgress() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* label = nullptr;
  const bool hasLabel = args.takeText(label);
  std::int32_t number = kDefaultMaximum;
  const bool hasNumber = args.takeShort(number);
  if (!args.atEnd()) return reportError(39);

  if (hasLabel) {
    // A new label restarts the meter; meterActive stays as it was when the host refuses.
    if (meterActive) ovedRestoreStatusBar();
    return startMeter(label, number);
  }
  if (hasNumber) {
    if (!meterActive) return startMeter(nullptr, number);
    ovedSetStatusBarProgressMeterPos(number);
    ovedRetInt(number);
    return kFuncResult;
  }
  if (!meterActive) return startMeter(nullptr, kDefaultMaximum);
  ovedRestoreStatusBar();
  meterActive = false;
  ovedRetNil();
  return kFuncResult;
}

}  // namespace vext
