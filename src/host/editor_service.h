// The host's editor service, found by name in the host's service registry.
#pragma once

#include "ov/editor.h"

namespace vext {

// The service registered as "OvEditor" when its class derives from OvEditor; else null.
OvEditor* editorService() noexcept;

}  // namespace vext
