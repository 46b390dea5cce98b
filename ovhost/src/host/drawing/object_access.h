// The host's access to the bookkeeping that the interface classes keep private: an
// object's drawing, id, owner, handle and open state, a dictionary's entries, a record's
// data, an entity's layer and colour without the open check.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ov/db.h"

struct OvDbDictionaryEntries {
  struct Entry {
    std::u16string name;
    std::int64_t id;
  };
  std::vector<Entry> list;
  // Upper-cased name -> position in list.
  std::unordered_map<std::u16string, std::size_t> index;
};

struct OvDbObjectAccess {
  static void attach(OvDbObject& o, OvDbDatabase* db, std::int64_t id,
                     std::uint64_t handle) noexcept {
    o.database_ = db;
    o.id_ = id;
    o.handle_ = handle;
  }
  static std::uint64_t handle(const OvDbObject& o) noexcept { return o.handle_; }
  static void setOwner(OvDbObject& o, std::int64_t owner) noexcept { o.owner_ = owner; }
  static void setErased(OvDbObject& o, bool erased) noexcept { o.erased_ = erased; }
  static std::int32_t& readers(OvDbObject& o) noexcept { return o.readers_; }
  static bool& writer(OvDbObject& o) noexcept { return o.writer_; }
  static OvDbDictionaryEntries& entries(const OvDbDictionary& d) noexcept { return *d.entries_; }
  static resbuf* data(const OvDbXrecord& x) noexcept { return x.data_; }
  static void setData(OvDbXrecord& x, resbuf* chain) noexcept;
  static void setLayer(OvDbEntity& e, std::u16string layer) { e.layer_ = std::move(layer); }
  static void setColor(OvDbEntity& e, int color) noexcept {
    e.color_ = static_cast<std::int16_t>(color);
  }
};
