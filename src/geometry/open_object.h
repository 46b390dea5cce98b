// An entity of the drawing opened for reading by its entity name, closed again when the
// holder goes (or earlier by close), so that no way out of a handler leaves it open.
#pragma once

#include <type_traits>

#include "ov/db.h"
#include "ov/resbuf.h"

namespace vext {

inline OvName entityNameOf(const resbuf& node) noexcept {
  return OvName{{node.value.name[0], node.value.name[1]}};
}

// T is OvDbEntity, or a class of entity such as OvDbCurve.
template <class T>
class OpenedObject {
 public:
  OpenedObject() noexcept = default;
  ~OpenedObject() { close(); }
  OpenedObject(const OpenedObject&) = delete;
  OpenedObject& operator=(const OpenedObject&) = delete;

  // False when the name gives no object id or the object cannot be opened for reading as
  // a T that is not erased.
  bool open(const OvName& name) noexcept {
    OvDbObjectId id;
    if (ovdbGetObjectId(id, name) != kOvOk) return false;
    if constexpr (std::is_same_v<T, OvDbEntity>) {
      return ovdbOpenObject(object_, id, kOvForRead) == kOvOk && object_;
    } else {
      OvDbObject* object = nullptr;
      if (ovdbOpenObject(object, id, kOvForRead, T::desc()) != kOvOk || !object) return false;
      object_ = static_cast<T*>(object);
      return true;
    }
  }
  void close() noexcept {
    if (object_) object_->close();
    object_ = nullptr;
  }
  T& operator*() const noexcept { return *object_; }
  T* operator->() const noexcept { return object_; }

 private:
  T* object_ = nullptr;
};

}  // namespace vext
