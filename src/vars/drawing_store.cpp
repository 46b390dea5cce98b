// The drawing store. Every object opened here is closed on every way out (OpenedObject),
// innermost first, and a new dictionary or record that could not be added is deleted.
#include <new>

#include "ov/ovut.h"
#include "vars/stored_value.h"

namespace vext {

namespace {

// Keeps script variables in one dictionary below the drawing's named-objects dictionary, one
// record per variable name. Reading walks from the root dictionary to that dictionary to the
// record and turns the record's item chain into a StoredValue; writing takes the same path with
// write access, making the dictionary when it is missing and a fresh record each time.
// OpenedObject and Chain tie closing and releasing to scope, so the early returns need no cleanup
// of their own. A read that fails at any step gives kind None, a failed write gives false.
constexpr const WCHAR* kVariablesDictionary = u"ZRV_VARIABLES";

// Closes the object it holds when it goes.
class OpenedObject {
 public:
  OpenedObject() noexcept = default;
  ~OpenedObject() {
    if (object_) object_->close();
  }
  // A copy would close the same object a second time.
  OpenedObject(const OpenedObject&) = delete;
  OpenedObject& operator=(const OpenedObject&) = delete;
  // Lets getAt fill the pointer in place. Call it only while nothing is held, since an object
  // already there would be overwritten and stay open.
  OvDbObject*& receive() noexcept { return object_; }
  void hold(OvDbObject* object) noexcept { object_ = object; }
  template <class T>
  T* as() const noexcept {
    // Null both when nothing is held and when the object is of another class, so one test by the
    // caller covers both.
    return object_ && object_->isKindOf(T::desc()) ? static_cast<T*>(object_) : nullptr;
  }

 private:
  OvDbObject* object_ = nullptr;
};

// Releases the chain it holds when it goes.
class Chain {
 public:
  ~Chain() { ovutRelRb(head); }
  resbuf* head = nullptr;
};

bool openNamedObjects(OvDbDatabase* database, OvDbOpenMode mode, OpenedObject& into) noexcept {
  OvDbDictionary* nod = nullptr;
  if (!database || database->getNamedObjectsDictionary(nod, mode) != kOvOk) return false;
  // Held only after success, so a failed open leaves nothing to close.
  into.hold(nod);
  return true;
}

}  // namespace

StoredValue readDrawingVar(const WCHAR* name, OvDbDatabase* database) noexcept {
  StoredValue result;
  OpenedObject nod;
  if (!openNamedObjects(database, kOvForRead, nod)) return result;
  OpenedObject vars;
  if (nod.as<OvDbDictionary>()->getAt(kVariablesDictionary, vars.receive(), kOvForRead) != kOvOk)
    return result;
  OvDbDictionary* dictionary = vars.as<OvDbDictionary>();
  if (!dictionary) return result;
  OpenedObject entry;
  if (dictionary->getAt(name, entry.receive(), kOvForRead) != kOvOk) return result;
  const OvDbXrecord* record = entry.as<OvDbXrecord>();
  if (!record) return result;
  Chain items;
  if (record->rbChain(&items.head) != kOvOk) return result;
  // Copying a text can run out of memory, and an exception must not leave this noexcept function.
  try {
    // Every item sets the result; the last one decides.
    for (const resbuf* item = items.head; item; item = item->next) {
      // The reset drops what an earlier item set. A chain of 70 with 5 and then an item of an
      // unlisted type ends as None, not as Integer 5.
      result = StoredValue();
      if (item->type == kItemText) {
        result.kind = StoredValue::Kind::Text;
        result.text = item->value.text ? item->value.text : u"";
      } else if (item->type == kItemReal) {
        result.kind = StoredValue::Kind::Real;
        result.real = item->value.real;
      } else if (item->type == kItemShort) {
        result.kind = StoredValue::Kind::Integer;
        result.integer = item->value.int16;
      }
    }
  } catch (...) {
    result = StoredValue();
  }
  return result;
}

bool writeDrawingVar(const WCHAR* name, const StoredValue& value, OvDbDatabase* database) noexcept {
  OpenedObject nod;
  if (!openNamedObjects(database, kOvForWrite, nod)) return false;
  OvDbDictionary* root = nod.as<OvDbDictionary>();
  OpenedObject vars;
  const OvStatus found = root->getAt(kVariablesDictionary, vars.receive(), kOvForWrite);
  // Only a missing key leads to a new dictionary; any other status could mean that one exists but
  // cannot be opened now.
  if (found == kOvKeyNotFound) {
    auto* made = new (std::nothrow) OvDbDictionary();
    if (!made) return false;
    OvDbObjectId id;
    if (root->setAt(kVariablesDictionary, made, id) != kOvOk) {
      delete made;
      return false;
    }
    // From here the dictionary belongs to the database: it must be closed, no longer deleted.
    vars.hold(made);
  } else if (found != kOvOk) {
    return false;
  }
  // An entry of that name that is no dictionary is never replaced.
  OvDbDictionary* dictionary = vars.as<OvDbDictionary>();
  if (!dictionary) return false;
  Chain chain;
  switch (value.kind) {
    case StoredValue::Kind::Text:
      chain.head = ovutBuildList(kItemText, value.text.c_str(), 0);
      break;
    case StoredValue::Kind::Real:
      chain.head = ovutBuildList(kItemReal, value.real, 0);
      break;
    case StoredValue::Kind::Integer:
      // The list is built from variable arguments, so the value goes in as an int; the 0 ends the
      // list.
      chain.head = ovutBuildList(kItemShort, static_cast<int>(value.integer), 0);
      break;
    case StoredValue::Kind::None:
      break;
  }
  if (!chain.head) return false;
  auto* record = new (std::nothrow) OvDbXrecord();
  if (!record) return false;
  if (record->setFromRbChain(*chain.head) != kOvOk) {
    delete record;
    return false;
  }
  OvDbObjectId id;
  if (dictionary->setAt(name, record, id) != kOvOk) {
    delete record;
    return false;
  }
  // The new record is in no OpenedObject, so it is closed by hand, before the destructors close
  // the two dictionaries.
  record->close();
  return true;
}

}  // namespace vext
