// The host's side of the user's break (ovwin/user_break.h): SIGINT raises it while LISP runs
// (evalInDocument holds ovwin::UserBreakSignal), modules poll it, and it ends with the form.
#include "user_break.h"

#include "ov/oved.h"
#include "ovwin/user_break.h"

namespace ovhost {

namespace {

int formDepth = 0;  // the host's main thread only

}  // namespace

void topLevelFormStarted() noexcept {
  ++formDepth;
}

void topLevelFormEnded() noexcept {
  if (formDepth > 0) --formDepth;
  if (formDepth == 0) ovwin::clearUserBreak();
}

}  // namespace ovhost

OV_HOST_API bool ovedUserBreak() noexcept {
  return ovwin::userBreak();
}
