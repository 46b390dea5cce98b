// The drawing database of one document: its objects by id (entities of model space, the
// named-objects dictionary with its dictionaries and extended records, objects of kinds the
// host does not model), the layer table, the header variables, and what the drawing's file
// held that the host keeps without modelling it.
//
// Entry points for the rest of the host:
//   Drawing d;                           a new drawing: layer "0", an empty dictionary
//   d.appendEntity(std::move(e))         adds an entity to model space (it gets id and handle)
//   d.entities()                         model space in order, erased entities included
//   d.find(id), Drawing::owning(id)      an object by id; the drawing an id belongs to
//   d.namedObjects(), d.header(), d.layers()
//   openObject(object, mode, erased)     the opening rules that ovdbOpenObject applies
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ov/db.h"
#include "sysvars.h"

namespace ovhost::db {

// Members of a file's JSON object that the host does not model, kept as they came: each
// key with its value's JSON text, in the file's order.
using RawMembers = std::vector<std::pair<std::string, std::string>>;

struct Layer {
  std::u16string name;
  int color = 7;  // 1 to 255
  std::u16string linetype = u"CONTINUOUS";
  bool off = false;
  bool frozen = false;
  bool locked = false;
  RawMembers extra;
};

class Drawing final : public OvDbDatabase {
 public:
  Drawing();
  ~Drawing() override;
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  OvStatus getNamedObjectsDictionary(OvDbDictionary*& dictionary, OvDbOpenMode mode) override;
  OvDbObjectId namedObjectsDictionaryId() const override;

  // The drawing that an object id belongs to, or null.
  static Drawing* owning(OvDbObjectId id) noexcept;
  // Any object of this drawing, erased ones included; null for an id of no object here.
  OvDbObject* find(OvDbObjectId id) const noexcept;

  // Takes an object into the drawing: it gets an id and a handle (the one given, or the
  // next free one). The drawing owns it from then on.
  OvDbObjectId adopt(OvDbObject* object, std::uint64_t handle = 0);
  // Adopts an entity and puts it at the end of model space.
  OvDbEntity* appendEntity(std::unique_ptr<OvDbEntity> entity, std::uint64_t handle = 0);
  const std::vector<OvDbEntity*>& entities() const noexcept { return entities_; }

  OvDbDictionary* namedObjects() const noexcept { return namedObjects_; }
  // Sets the named-objects dictionary of a drawing being read (adopted already).
  void setNamedObjects(OvDbDictionary* dictionary) noexcept { namedObjects_ = dictionary; }

  SysvarStore& header() noexcept { return header_; }
  const SysvarStore& header() const noexcept { return header_; }

  std::vector<Layer>& layers() noexcept { return layers_; }
  const std::vector<Layer>& layers() const noexcept { return layers_; }
  Layer* findLayer(std::u16string_view name) noexcept;
  // The layer of that name, made with the defaults when there is none.
  Layer& ensureLayer(std::u16string_view name);

  // The next handle to give out; the file keeps it so that handles are never reused.
  std::uint64_t nextHandle() const noexcept { return nextHandle_; }
  void setNextHandle(std::uint64_t h) noexcept { nextHandle_ = h; }

  // Unknown members of the file's top level, of its header, and of an object's record.
  RawMembers& extra() noexcept { return extra_; }
  const RawMembers& extra() const noexcept { return extra_; }
  RawMembers& headerExtra() noexcept { return headerExtra_; }
  const RawMembers& headerExtra() const noexcept { return headerExtra_; }
  const RawMembers* extraOf(OvDbObjectId id) const noexcept;
  void setExtraOf(OvDbObjectId id, RawMembers members);

  // Counts every change, so that a document knows whether it holds unsaved work.
  std::uint64_t changes() const noexcept { return changes_; }
  void touch() noexcept { ++changes_; }

 private:
  std::uint32_t serial_;
  std::vector<OvDbObject*> objects_;  // by index: id's low bits - 1
  std::vector<OvDbEntity*> entities_;
  OvDbDictionary* namedObjects_ = nullptr;
  SysvarStore header_;
  std::vector<Layer> layers_;
  std::uint64_t nextHandle_ = 1;
  RawMembers extra_;
  RawMembers headerExtra_;
  std::unordered_map<std::int64_t, RawMembers> extras_;
  std::uint64_t changes_ = 0;
};

// The opening rules: kOvWasErased for an erased object unless erased is true; for read, not
// while open for write; for write, not while open at all.
OvStatus openObject(OvDbObject& object, OvDbOpenMode mode, bool erased) noexcept;

// An object's handle, as the file and entget give it (upper-case hexadecimal).
std::uint64_t handleOf(const OvDbObject& object) noexcept;
std::u16string handleText(std::uint64_t handle);
// Reads a handle text of 1 to 16 hexadecimal digits; false for anything else or 0.
bool parseHandle(std::u16string_view text, std::uint64_t& handle) noexcept;

// Makes room for one more element ahead of a change that must not fail halfway, growing
// the capacity geometrically.
template <class Vector>
void roomForOneMore(Vector& v) {
  if (v.size() == v.capacity()) v.reserve(v.capacity() * 2 + 16);
}

// Checks that may fail before anything changes, shared by the LISP functions, the module
// interface and the reader: a layer name, a colour of an entity.
bool validLayerName(std::u16string_view name) noexcept;
inline bool validColor(int color) noexcept {
  return color >= 0 && color <= 256;
}

}  // namespace ovhost::db
