// What the layer keeps for each loaded library: the file, the loader's handle for code,
// and the parsed resources, read once on first use.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ovwin/resource.h"
#include "ovwin/types.h"

namespace ovwin::detail {

struct ResourceTable {
  std::map<UINT, std::u16string> strings;
  std::vector<DialogTemplate> dialogs;
};

struct ModuleRecord {
  std::string path;        // canonical path of the file
  void* loader = nullptr;  // dynamic loader handle; null for data files and placeholders
  bool dataFile = false;
  bool executable = false;
  int references = 0;
  std::once_flag resourcesRead;
  std::unique_ptr<ResourceTable> resources;
};

inline HMODULE toHandle(ModuleRecord* r) {
  return reinterpret_cast<HMODULE>(r);
}

// The record behind a handle, or null when the handle is not a loaded library. A null handle
// is the executable.
ModuleRecord* recordOf(HMODULE module);

// The resources of a record, read on first use (empty when the file has none).
const ResourceTable& resourcesOf(ModuleRecord& record);

// Parses the resource text format; entries that do not parse are skipped.
ResourceTable parseResources(std::string_view text);

// The bytes of the named section of an ELF file, empty when it has none.
std::string readElfSection(const std::string& path, const char* sectionName);

}  // namespace ovwin::detail
