// The selection sets of a document: numbered lists of entities that LISP builds with ssget
// and ssadd and hands to modules by name, and the document's previous selection set.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ov/db.h"
#include "ov/resbuf.h"

namespace ovhost {

class SelectionSets {
 public:
  // A new set holding the members, in their order; its number.
  std::int64_t create(std::vector<OvDbObjectId> members = {});
  // The members of a set, or null for a number of no set.
  std::vector<OvDbObjectId>* find(std::int64_t number) noexcept;

  // The set that the last selection made (ssget), 0 when there is none.
  std::int64_t previous() const noexcept { return previous_; }
  void setPrevious(std::int64_t number) noexcept { previous_ = number; }
  void clearPrevious() noexcept { previous_ = 0; }

 private:
  std::unordered_map<std::int64_t, std::vector<OvDbObjectId>> sets_;
  std::int64_t previous_ = 0;
};

struct HostState;

// The members of the set that a module names, in the active document; null when the name
// is of no set there.
const std::vector<OvDbObjectId>* selectionSetMembers(HostState& host, const OvName& name);

}  // namespace ovhost
