// The process's table of handles, inside the layer: every object that a Windows call answers
// as a HANDLE (an open file, a directory search, and the objects of the other parts of the
// layer) lives here until it is closed. Handle values are multiples of 4, never null and never
// INVALID_HANDLE_VALUE. Those that addHandle answers start at 0x10000 and are not reused while
// the process runs; the values below are left to objects whose handles must fit in a 16-bit
// integer (processes), which choose their own with addHandleAt.
#pragma once

#include <memory>

#include "ovwin/close_handle.h"
#include "ovwin/types.h"

namespace ovwin {

class HandleObject {
 public:
  virtual ~HandleObject() = default;
  // Whether CloseHandle closes it; objects with a close call of their own answer false.
  virtual bool closedByCloseHandle() const noexcept { return true; }
};

// Adds an object to the table; INVALID_HANDLE_VALUE (ERROR_NOT_ENOUGH_MEMORY) when it cannot.
HANDLE addHandle(std::shared_ptr<HandleObject> object) noexcept;

// Adds an object under a value below 0x10000 that the caller chose; false when the value is
// taken, not such a value, or there is no memory.
bool addHandleAt(HANDLE handle, std::shared_ptr<HandleObject> object) noexcept;

// The object of a handle, or null.
std::shared_ptr<HandleObject> findHandle(HANDLE handle) noexcept;

template <class T>
std::shared_ptr<T> findHandleOf(HANDLE handle) noexcept {
  return std::dynamic_pointer_cast<T>(findHandle(handle));
}

// Takes a handle out of the table; its object goes when the last user lets it go. False
// when the handle is not in the table.
bool removeHandle(HANDLE handle) noexcept;

}  // namespace ovwin
