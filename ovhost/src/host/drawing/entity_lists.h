// Drawing objects as LISP association lists of (group code . value), both ways: what entget,
// dictsearch and entmake speak. docs/drawings.md has the table of group codes per kind.
#pragma once

#include <memory>
#include <string>

#include "drawing/database.h"
#include "interp.h"

namespace ovhost::db {

// A point as a LISP list of three reals.
lisp::Value pointValue(const OvGePoint3d& p);

// An object's entity name as a LISP value.
lisp::Value enameValue(OvDbObjectId id);
// The object id of a LISP entity name; null for any other value.
OvDbObjectId idOfEname(const lisp::Value& v) noexcept;

// The object's list, beginning with (-1 . name) (0 . type) (5 . handle).
lisp::Value objectList(const OvDbObject& object);

// Makes a new entity of the list's (0 . type), not yet in a drawing. Null with the reason.
std::unique_ptr<OvDbEntity> entityFromList(const lisp::Value& list, std::u16string& why);

// Changes an entity by a list, as entmod does: codes the list holds replace the entity's
// values (a list with any vertex replaces all vertices, and so on for each repeated group);
// the rest stays. Nothing changes when the list is bad: false with the reason.
bool modifyEntity(OvDbEntity& entity, const lisp::Value& list, std::u16string& why);

// The data items of a record from a list of (code . value) pairs; the pairs of the record's
// own header (-1, 0, 5, 100, 330) are skipped. Null with the reason when an item cannot be
// held (the caller releases the chain with ovutRelRb).
resbuf* recordItemsFromList(const lisp::Value& list, std::u16string& why);

}  // namespace ovhost::db
