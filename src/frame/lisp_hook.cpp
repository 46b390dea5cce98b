// The LISP reactor's notifications.
#include "frame/lisp_hook.h"

#include <new>

#include "ovwin/text.h"

namespace vext {

LispHook lispHook;

void LispHook::lispWillStart(const WCHAR* firstLine) {
  lispActive = true;
  const std::u16string_view text = ovwin::wideView(firstLine);
  // A command's form: "(C:NAME)", whose third character is the colon; its name is all but
  // the first and the last character. Other forms leave the name as it was.
  if (text.size() < 3 || text[2] != u':') return;
  try {
    lispCommand.assign(text.substr(1, text.size() - 2));
  } catch (const std::bad_alloc&) {
    // No memory for the name: the earlier one stays.
  }
}

void LispHook::lispEnded() {
  lispActive = false;
}

void LispHook::lispCancelled() {
  lispActive = false;
}

}  // namespace vext
