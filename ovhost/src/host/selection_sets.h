// The selection sets of a document: numbered lists of entities that LISP builds with ssget
// and ssadd and hands to modules by name, and the document's previous selection set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "interp.h"
#include "ov/db.h"
#include "ov/resbuf.h"

namespace ovhost {

// A set lives while something holds it: the LISP values that name it (each shares a hold)
// and the document's previous-set slot. The last hold to go frees the set, so a loop that
// makes sets and drops them keeps none. Closing the document frees every set; a hold that
// outlives its document frees nothing.
class SelectionSets {
 public:
  SelectionSets();
  ~SelectionSets();
  SelectionSets(const SelectionSets&) = delete;
  SelectionSets& operator=(const SelectionSets&) = delete;

  struct Made {
    std::int64_t number;
    std::shared_ptr<const void> hold;  // the set goes when the last copy of it does
  };
  // A new set holding the members, in their order.
  Made create(std::vector<OvDbObjectId> members = {});
  // A further hold on a set that exists; null for a number of no set.
  std::shared_ptr<const void> hold(std::int64_t number) const;
  // The members of a set, or null for a number of no set.
  std::vector<OvDbObjectId>* find(std::int64_t number) noexcept;
  // How many sets the document holds now.
  std::size_t size() const noexcept;

  // The set that the last selection made (ssget), 0 when there is none. The slot holds
  // its set, so (ssget "P") finds it after every value naming it has gone.
  std::int64_t previous() const noexcept { return previous_; }
  void setPrevious(std::int64_t number);
  void clearPrevious() noexcept;

 private:
  struct Table;
  struct Hold;
  std::shared_ptr<Table> table_;
  std::int64_t previous_ = 0;
  std::shared_ptr<const void> previousHold_;
};

struct HostState;
class Document;

// A LISP value naming a set of a document, with its own hold on the set; the value names no
// set when the document or the set is gone.
lisp::Value selectionSetValue(HostState& host, std::int64_t number, std::int64_t document);

// The members of the set that a module names, in the active document; null when the name
// is of no set there.
const std::vector<OvDbObjectId>* selectionSetMembers(HostState& host, const OvName& name);

}  // namespace ovhost
