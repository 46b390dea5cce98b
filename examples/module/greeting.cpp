// A small module: one LISP function, (GREETING name), that answers "Hello, name!". It shows
// the whole shape of a module: the two exported entry points, the version handshake, the
// function defined in every document as it opens, and a handler that checks its arguments.
#include <string>

#include "ov/ov.h"

namespace {

constexpr int kGreetingCode = 0;
std::uint32_t handshake = 0;

int greeting() {
  const resbuf* args = ovedGetArgs();
  if (!args || args->type != kResText || args->next) {
    ovutPrintf(u"\ngreeting: expected (GREETING name)\n");
    return kFuncError;
  }
  const std::u16string text = u"Hello, " + std::u16string(args->value.text) + u"!";
  ovedRetStr(text.c_str());
  return kFuncResult;
}

}  // namespace

OV_MODULE_EXPORT std::int32_t ovrxEntryPoint(std::int32_t message, void* appId) {
  switch (message) {
    case kEntryInitModule:
      ovrxUnlockApplication(appId);
      ovrxRegisterAppMDIAware(appId);
      return kEntryOk;
    case kEntryLoadDocument:
      if (ovedDefun(u"GREETING", kGreetingCode) == kStatusNormal)
        ovedRegFunc(greeting, kGreetingCode);
      return kEntryOk;
    case kEntryUnloadDocument:
      ovedUndef(u"GREETING", kGreetingCode);
      return kEntryOk;
    default:
      return kEntryOk;
  }
}

OV_MODULE_EXPORT std::uint32_t ovrxGetApiVersion(std::uint32_t value) {
  return ovrxHandshakeAnswer(handshake, value);
}
