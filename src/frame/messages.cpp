// Message loading and reporting. Every text comes from a resource module; only numbers and
// arguments are in the code.
#include "frame/messages.h"

#include "frame/module_state.h"
#include "ov/ovut.h"
#include "ov/resbuf.h"
#include "ovwin/error.h"
#include "ovwin/resource.h"

namespace vext {

std::uint32_t lastSystemError = 0;

void recordSystemError() noexcept {
  lastSystemError = GetLastError();
}

std::u16string loadMessage(std::uint16_t number) {
  const WCHAR* text = nullptr;
  const int length =
      LoadStringW(AfxGetResourceHandle(), number, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return {};
  return std::u16string(text, static_cast<std::size_t>(length));
}

int reportError(std::uint16_t number) noexcept {
  try {
    ResourceLibraryScope scope;
    const std::u16string format = loadMessage(1);
    const std::u16string message = loadMessage(number);
    ovutPrintf(format.c_str(), message);
  } catch (...) {
    // Out of memory while reporting: the call still fails.
  }
  return kFuncError;
}

ResourceLibraryScope::ResourceLibraryScope() noexcept : previous_(AfxGetResourceHandle()) {
  AfxSetResourceHandle(resourceLibrary);
}

ResourceLibraryScope::~ResourceLibraryScope() {
  AfxSetResourceHandle(previous_);
}

ModuleResourceScope::ModuleResourceScope() noexcept : previous_(AfxGetResourceHandle()) {
  AfxSetResourceHandle(moduleInstance);
}

ModuleResourceScope::~ModuleResourceScope() {
  AfxSetResourceHandle(previous_);
}

}  // namespace vext
