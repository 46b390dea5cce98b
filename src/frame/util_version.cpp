// VEXT-UTIL-VER: the module's version; arguments are ignored.
#include "frame/handlers.h"
#include "ov/oved.h"

namespace vext {

int utilVer() {
  ovedRetReal(1.38);
  return kFuncResult;
}

}  // namespace vext
