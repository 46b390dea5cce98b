// Numbered messages, the reporter of bad argument lists, the resource-module switch, and the
// record of the last platform error that VEXT-SYS-LASTERR reads.
#pragma once

#include <cstdint>
#include <string>

#include "ovwin/types.h"

namespace vext {

// The last platform error recorded by a handler; 0 until something is recorded.
extern std::uint32_t lastSystemError;

// Stores the calling thread's last platform error in lastSystemError.
void recordSystemError() noexcept;

// The text of a numbered message from the current resource module; empty when it has none.
std::u16string loadMessage(std::uint16_t number);

// Prints a numbered message through message 1 and answers kFuncError.
int reportError(std::uint16_t number) noexcept;

// While it lives, the resource library is the dialog framework's current resource module;
// the previous one comes back on every way out. Scopes nest.
class ResourceLibraryScope {
 public:
  ResourceLibraryScope() noexcept;
  ~ResourceLibraryScope();
  ResourceLibraryScope(const ResourceLibraryScope&) = delete;
  ResourceLibraryScope& operator=(const ResourceLibraryScope&) = delete;

 private:
  HINSTANCE previous_;
};

// The same switch to the module's own resources (messages 349 and 350).
class ModuleResourceScope {
 public:
  ModuleResourceScope() noexcept;
  ~ModuleResourceScope();
  ModuleResourceScope(const ModuleResourceScope&) = delete;
  ModuleResourceScope& operator=(const ModuleResourceScope&) = delete;

 private:
  HINSTANCE previous_;
};

}  // namespace vext
