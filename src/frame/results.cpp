// The T-or-nil answer of a platform call.
#include "frame/results.h"

#include "frame/messages.h"
#include "ov/oved.h"

namespace vext {

int answerSuccess(bool succeeded) noexcept {
  if (succeeded) {
    ovedRetT();
  } else {
    recordSystemError();
    ovedRetNil();
  }
  return kFuncResult;
}

}  // namespace vext
