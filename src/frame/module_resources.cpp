// The module's own resources, in its resource section: the two messages of backup-file
// relocation, which must not depend on the resource library.
#include "ovwin/resource.h"

namespace {

OVWIN_RESOURCE_SECTION const char kModuleResources[] =
    "OVRES 1\n"
    "STRING 349 \"\\nvextutil: moving the backup file to %s\\n\"\n"
    "STRING 350 \"\\nvextutil: the backup file could not be moved (error %d)\\n\"\n";

}  // namespace
