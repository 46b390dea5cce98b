// Visibility of the host's interface: everything a module calls lives in the host's
// library and is exported from it; a module's own code stays hidden.
#pragma once

#define OV_HOST_API __attribute__((visibility("default")))
#define OV_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
