// Resources of a loaded library or of the executable: numbered strings and dialog templates,
// and the dialog framework's current resource module, from which both are loaded.
//
// A resource file (a library opened as data) and the resource section of a code library hold
// the same text format, described in docs/resources.md.
#pragma once

#include <string>
#include <vector>

#include "ovwin/types.h"

inline constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// Copies string id of the module into buffer (cut to size - 1) and answers its length; 0
// when the module has none. With size 0 the buffer receives a pointer to the read-only text
// instead, as on Windows. A null module means the executable.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) noexcept;

// The current resource module of the dialog framework, and its switch. It starts as the
// executable.
HINSTANCE AfxGetResourceHandle() noexcept;
void AfxSetResourceHandle(HINSTANCE module) noexcept;

// Places the object that follows in the resource section of a code library.
#define OVWIN_RESOURCE_SECTION __attribute__((section(".ovrsrc"), used))

namespace ovwin {

struct DialogControl {
  int id = 0;
  std::u16string kind;  // BUTTON, EDIT, STATIC, ...
  std::u16string text;
};

struct DialogTemplate {
  int id = 0;
  std::u16string caption;
  std::vector<DialogControl> controls;
};

// The dialog template of that id in the module's resources, or null.
const DialogTemplate* findDialogTemplate(HINSTANCE module, int id) noexcept;

// The string of that id, or null when the module has none.
const std::u16string* findString(HINSTANCE module, UINT id) noexcept;

}  // namespace ovwin
