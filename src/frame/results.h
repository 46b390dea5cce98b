// The answer that most functions give after their one platform call: T on success, or nil
// with the platform's error recorded for VEXT-SYS-LASTERR.
#pragma once

namespace vext {

// Hands back T when succeeded, else records the last platform error and hands back nil;
// answers kFuncResult, so that a handler can end with it.
int answerSuccess(bool succeeded) noexcept;

}  // namespace vext
