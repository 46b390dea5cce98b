// The host's file navigation dialog: the desktop asks for a file name under the rules of
// the flags, and the chosen name goes into the caller's result slot.
#include <cstdlib>

#include "ov/oved.h"
#include "ov/ovut.h"
#include "ovwin/desktop.h"
#include "ovwin/text.h"

OV_HOST_API int ovedGetFileNavDialog(const WCHAR* title, const WCHAR* defaultName,
                                     const WCHAR* extension, const WCHAR* dialogName, int flags,
                                     resbuf** result) noexcept {
  if (!result) return kStatusError;
  try {
    ovwin::desktop::FileDialogRequest request;
    request.title = ovwin::wideView(title);
    request.defaultName = ovwin::wideView(defaultName);
    request.extension = ovwin::wideView(extension);
    request.dialogName = ovwin::wideView(dialogName);
    request.forWriting = flags & kFileNavWrite;
    request.startInFolder = flags & kFileNavDefaultFolder;
    request.anyExtension = flags & kFileNavAnyExtension;
    request.flags = flags;
    const std::optional<std::u16string> chosen = ovwin::desktop::chooseFile(request);
    if (!chosen) return kStatusCancel;
    WCHAR* text = ovutDupText(chosen->c_str());
    if (!text) return kStatusError;
    // The caller's text node takes the name; anything else in the slot is replaced.
    if (*result && (*result)->type == kResText) {
      std::free((*result)->value.text);
      (*result)->value.text = text;
      return kStatusNormal;
    }
    resbuf* node = ovutNewRb(kResText);
    if (!node) {
      std::free(text);
      return kStatusError;
    }
    node->value.text = text;
    ovutRelRb(*result);
    *result = node;
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}
