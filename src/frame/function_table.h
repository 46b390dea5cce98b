// The function table: fifty rows whose positions are the functions' codes.
#pragma once

#include "ov/oved.h"

namespace vext {

struct FunctionRow {
  const WCHAR* name;  // null ends the table
  OvFuncHandler handler;
};

extern const FunctionRow kFunctionTable[];
inline constexpr int kFunctionCount = 50;

}  // namespace vext
