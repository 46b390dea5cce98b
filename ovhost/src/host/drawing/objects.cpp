// The database classes of the module interface: objects and their opening, dictionaries,
// extended records, entities' layer and colour, and the calls that open objects by id.
#include <cmath>
#include <new>

#include "drawing/database.h"
#include "drawing/object_access.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace {

using ovhost::db::Drawing;

// Dictionaries nest at most this deep below the named-objects dictionary, so that every
// drawing the host writes can be read again.
constexpr int kMaxDictionaryDepth = 100;

// The downcast holds only while every database an object is attached to is a Drawing. An object
// not yet in a drawing gives null, and callers test for that.
Drawing* drawingOf(const OvDbObject& o) noexcept {
  return static_cast<Drawing*>(o.database());
}

// Whether a change is allowed: objects of a drawing need the write opening.
bool writable(const OvDbObject& o) noexcept {
  return !o.database() || o.isWriteEnabled();
}

// Does nothing for an object outside a drawing, so setters can call it without a test of their
// own.
void touch(const OvDbObject& o) noexcept {
  if (Drawing* d = drawingOf(o)) d->touch();
}

// Builds the key that makes entry names case-blind: "Site" and "SITE" share one key, while the
// list keeps the spelling of the entry's first setting. Each UTF-16 unit is mapped alone, so the
// length stays the same. The copy can throw, which is why the callers sit inside try blocks.
std::u16string upper(std::u16string_view name) {
  std::u16string u(name);
  for (char16_t& c : u)
    c = ovwin::upperUnit(c);
  return u;
}

// Rebuilds the whole index from the list, because taking an entry out of the middle shifts the
// position of each one behind it.
void reindex(OvDbDictionaryEntries& e) {
  e.index.clear();
  for (std::size_t i = 0; i < e.list.size(); ++i)
    e.index[upper(e.list[i].name)] = i;
}

// The entry's object, or null.
OvDbObject* entryObject(const OvDbDictionary& d, const WCHAR* name) {
  // Entries hold only ids, so without a drawing there is nothing to resolve them with.
  if (!name || !d.database()) return nullptr;
  const OvDbDictionaryEntries& e = OvDbObjectAccess::entries(d);
  auto it = e.index.find(upper(ovwin::wideView(name)));
  if (it == e.index.end()) return nullptr;
  // The object may be an erased one; callers that must not see it test isErased or leave that to
  // openObject.
  return drawingOf(d)->find(OvDbObjectId(e.list[it->second].id));
}

// How many dictionaries stand above d, d included.
int depthOf(const Drawing& drawing, const OvDbObject& d) noexcept {
  // Climbs by owner until an id finds no object, so a dictionary without an owner counts 1 and one
  // directly inside it 2. The walk ends only because setAt refuses to close an ownership loop.
  int depth = 0;
  for (const OvDbObject* o = &d; o; o = drawing.find(o->ownerId()))
    ++depth;
  return depth;
}

// How many levels of dictionaries o holds, o included (0 for a record).
int heightOf(const Drawing& drawing, const OvDbObject& o) {
  // Recurses through the entries, erased ones included as far as find returns them. An empty
  // dictionary, or one with records alone, gives 0 + 1 = 1; a dictionary around that one gives 2.
  const auto* d = dynamic_cast<const OvDbDictionary*>(&o);
  if (!d) return 0;
  int most = 0;
  for (const auto& entry : OvDbObjectAccess::entries(*d).list) {
    if (const OvDbObject* child = drawing.find(OvDbObjectId(entry.id)))
      most = std::max(most, heightOf(drawing, *child));
  }
  return most + 1;
}

bool finite(double v) noexcept {
  return std::isfinite(v);
}

// A copy of a chain of drawing-data items; null with kOvInvalidInput for an item that a
// record cannot hold, kOvOutOfMemory when no node can be had.
resbuf* copyItems(const resbuf* chain, OvStatus& status) noexcept {
  // link points at the slot that takes the next node: first head, then the next field of the last
  // copy. This keeps the order without walking the chain again. An empty chain gives null with
  // kOvOk, so callers must judge by the status and not by the pointer.
  resbuf* head = nullptr;
  resbuf** link = &head;
  status = kOvOk;
  for (const resbuf* n = chain; n; n = n->next) {
    const OvItemKind kind = ovItemKind(n->type);
    bool ok = kind != OvItemKind::None;
    if (kind == OvItemKind::Real) ok = finite(n->value.real);
    if (kind == OvItemKind::Point) {
      ok = finite(n->value.point[0]) && finite(n->value.point[1]) && finite(n->value.point[2]);
    }
    if (!ok) {
      status = kOvInvalidInput;
      break;
    }
    resbuf* copy = ovutNewRb(n->type);
    if (!copy) {
      status = kOvOutOfMemory;
      break;
    }
    *link = copy;
    // The node joins the chain before its text is copied, so that a failed text copy still leaves
    // it where the release at the end reaches it.
    link = &copy->next;
    if (kind == OvItemKind::Text) {
      // A null text is stored as an empty one, so text items in a finished copy always have a
      // string.
      copy->value.text = ovutDupText(n->value.text ? n->value.text : u"");
      if (!copy->value.text) {
        status = kOvOutOfMemory;
        break;
      }
    } else {
      copy->value = n->value;
    }
  }
  // A half-made chain is never handed out: the nodes copied so far are released first.
  if (status != kOvOk) {
    ovutRelRb(head);
    return nullptr;
  }
  return head;
}

}  // namespace

// The record takes over the chain itself, without copying or checking it, and frees the old one.
// The chain must therefore not be the one the record already holds. The write opening is not
// tested and the drawing is not marked as changed.
void OvDbObjectAccess::setData(OvDbXrecord& x, resbuf* chain) noexcept {
  ovutRelRb(x.data_);
  x.data_ = chain;
}

// OvDbObject

OvDbObject::OvDbObject() noexcept = default;
OvDbObject::~OvDbObject() = default;

// Objects come from the interface's own heap, and operator delete gives them back to the same one.
// This form must throw, since the language does not expect null from it; the nothrow form below
// returns null and the constructor is then skipped.
void* OvDbObject::operator new(std::size_t size) {
  void* block = ovHeapAlloc(size);
  if (!block) throw std::bad_alloc();
  return block;
}

void* OvDbObject::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ovHeapAlloc(size);
}

void OvDbObject::operator delete(void* block) noexcept {
  ovHeapFree(block);
}

// Ends one opening per call: two read openings need two closes, and a third call answers
// kOvNotApplicable. Closing a write opening marks the drawing as changed even if nothing was set,
// which covers setters that do not mark it themselves.
OvStatus OvDbObject::close() {
  if (writer_) {
    writer_ = false;
    touch(*this);
    return kOvOk;
  }
  if (readers_ > 0) {
    --readers_;
    return kOvOk;
  }
  return kOvNotApplicable;
}

// Only sets or clears the mark. The owner and the dictionary entry stay, so erase(false) brings
// the object back under its old name, whereas remove cuts both ties.
OvStatus OvDbObject::erase(bool erasing) {
  Drawing* d = drawingOf(*this);
  if (!d) return kOvNotApplicable;
  if (!writer_) return kOvNotOpenForWrite;
  if (this == d->namedObjects()) return kOvNotApplicable;
  erased_ = erasing;
  d->touch();
  return kOvOk;
}

OvDbObjectId OvDbObject::objectId() const {
  return OvDbObjectId(id_);
}

OvDbObjectId OvDbObject::ownerId() const {
  return OvDbObjectId(owner_);
}

bool OvDbObject::isErased() const {
  return erased_;
}

// A write opening also allows reading.
bool OvDbObject::isReadEnabled() const {
  return readers_ > 0 || writer_;
}

bool OvDbObject::isWriteEnabled() const {
  return writer_;
}

OvDbDatabase* OvDbObject::database() const {
  return database_;
}

// OvDbDictionary

OvDbDictionary::OvDbDictionary() : entries_(new OvDbDictionaryEntries()) {}

// Frees the names and ids only; the objects they refer to are not touched.
OvDbDictionary::~OvDbDictionary() {
  delete entries_;
}

OvStatus OvDbDictionary::getAt(const WCHAR* name, OvDbObject*& object, OvDbOpenMode mode) const {
  object = nullptr;
  try {
    OvDbObject* o = entryObject(*this, name);
    if (!o) return kOvKeyNotFound;
    // The last argument refuses erased objects. The output stays null unless the opening succeeds,
    // so the caller closes only what it was given.
    const OvStatus s = ovhost::db::openObject(*o, mode, false);
    if (s == kOvOk) object = o;
    return s;
  } catch (...) {
    return kOvOutOfMemory;
  }
}

OvStatus OvDbDictionary::getAt(const WCHAR* name, OvDbObjectId& id) const {
  id = OvDbObjectId();
  try {
    OvDbObject* o = entryObject(*this, name);
    if (!o) return kOvKeyNotFound;
    if (o->isErased()) return kOvWasErased;
    id = o->objectId();
    return kOvOk;
  } catch (...) {
    return kOvOutOfMemory;
  }
}

// Takes either a new object, which joins this drawing, or one already in it that has no owner. The
// refusals come before the first change, so a refused call leaves both the dictionary and the
// object as they were.
OvStatus OvDbDictionary::setAt(const WCHAR* name, OvDbObject* object, OvDbObjectId& id) {
  id = OvDbObjectId();
  Drawing* d = drawingOf(*this);
  if (!d) return kOvNotApplicable;
  if (!isWriteEnabled()) return kOvNotOpenForWrite;
  if (!name || !*name || !object) return kOvInvalidInput;
  if (dynamic_cast<OvDbEntity*>(object)) return kOvWrongObjectType;
  const bool resident = object->database() != nullptr;
  if (resident) {
    if (object->database() != d || object == d->namedObjects()) return kOvInvalidInput;
    if (object->isErased()) return kOvWasErased;
    if (!object->ownerId().isNull()) return kOvAlreadyOwned;
    // A dictionary must not end up inside itself.
    for (const OvDbObject* o = this; o; o = d->find(o->ownerId())) {
      // If A holds B, putting A into B is caught here: the walk starts at B, goes up to its owner
      // A and meets the object. It also catches a dictionary put into itself.
      if (o == object) return kOvInvalidInput;
    }
  }
  try {
    // The object brings its whole subtree, so both parts count. At depth 99 a dictionary that
    // holds another has height 2, and 101 is refused; a record has height 0 and still fits at
    // depth 100.
    if (depthOf(*d, *this) + heightOf(*d, *object) > kMaxDictionaryDepth) return kOvInvalidInput;
    const std::u16string key = upper(ovwin::wideView(name));
    OvDbDictionaryEntries& e = *entries_;
    auto it = e.index.find(key);
    if (it != e.index.end() && e.list[it->second].id == object->objectId().value && resident) {
      id = object->objectId();
      return kOvOk;
    }
    ovhost::db::roomForOneMore(e.list);
    e.index.reserve(e.index.size() + 1);
    if (!resident) {
      d->adopt(object);
      // A new object is left open for write, so the caller still has to close it.
      OvDbObjectAccess::writer(*object) = true;
    }
    OvDbObjectAccess::setOwner(*object, objectId().value);
    if (it != e.index.end()) {
      if (OvDbObject* old = d->find(OvDbObjectId(e.list[it->second].id))) {
        OvDbObjectAccess::setErased(*old, true);
        OvDbObjectAccess::setOwner(*old, 0);
      }
      e.list[it->second].id = object->objectId().value;
    } else {
      e.list.push_back({std::u16string(ovwin::wideView(name)), object->objectId().value});
      e.index.emplace(key, e.list.size() - 1);
    }
    d->touch();
    id = object->objectId();
    return kOvOk;
  } catch (...) {
    return kOvOutOfMemory;
  }
}

bool OvDbDictionary::has(const WCHAR* name) const {
  try {
    const OvDbObject* o = entryObject(*this, name);
    // An erased object's entry counts as absent here, though its name is still in the index.
    return o && !o->isErased();
  } catch (...) {
    return false;
  }
}

OvStatus OvDbDictionary::remove(const WCHAR* name) {
  Drawing* d = drawingOf(*this);
  if (!d) return kOvNotApplicable;
  if (!isWriteEnabled()) return kOvNotOpenForWrite;
  if (!name) return kOvInvalidInput;
  try {
    OvDbDictionaryEntries& e = *entries_;
    auto it = e.index.find(upper(ovwin::wideView(name)));
    if (it == e.index.end()) return kOvKeyNotFound;
    const std::size_t position = it->second;
    if (OvDbObject* old = d->find(OvDbObjectId(e.list[position].id))) {
      // The object is not deleted: it is marked erased and loses its owner. This happens whether
      // or not someone has it open.
      OvDbObjectAccess::setErased(*old, true);
      OvDbObjectAccess::setOwner(*old, 0);
    }
    e.list.erase(e.list.begin() + static_cast<std::ptrdiff_t>(position));
    // With A, B and C at 0, 1 and 2, removing A moves B to 0 and C to 1; the old index would now
    // lead to the wrong entries.
    reindex(e);
    d->touch();
    return kOvOk;
  } catch (...) {
    return kOvOutOfMemory;
  }
}

std::int32_t OvDbDictionary::numEntries() const {
  std::int32_t count = 0;
  // Walks the entries on each call and leaves out erased ones, so the count can be lower than the
  // length of the list.
  for (OvDbDictionaryIterator it(*this); !it.done(); it.next())
    ++count;
  return count;
}

// OvDbDictionaryIterator

OvDbDictionaryIterator::OvDbDictionaryIterator(const OvDbDictionary& dictionary)
    : dictionary_(dictionary) {
  skipErased();
}

// Keeps the rule that the position rests on a live entry or at the list's end. In a dictionary
// without a drawing no id resolves, so the iterator is done at once.
void OvDbDictionaryIterator::skipErased() {
  const auto& list = OvDbObjectAccess::entries(dictionary_).list;
  const Drawing* d = drawingOf(dictionary_);
  while (position_ < list.size()) {
    const OvDbObject* o = d ? d->find(OvDbObjectId(list[position_].id)) : nullptr;
    if (o && !o->isErased()) return;
    ++position_;
  }
}

bool OvDbDictionaryIterator::done() const {
  return position_ >= OvDbObjectAccess::entries(dictionary_).list.size();
}

void OvDbDictionaryIterator::next() {
  if (done()) return;
  // The iterator keeps a position, not an entry. If the entry at 2 is removed during a walk, the
  // one at 3 slides into 2 and this step passes over it.
  ++position_;
  skipErased();
}

const WCHAR* OvDbDictionaryIterator::name() const {
  // The pointer is borrowed from the entry, so it must not be freed or kept past a change to the
  // dictionary.
  return done() ? nullptr : OvDbObjectAccess::entries(dictionary_).list[position_].name.c_str();
}

OvDbObjectId OvDbDictionaryIterator::objectId() const {
  return done() ? OvDbObjectId()
                : OvDbObjectId(OvDbObjectAccess::entries(dictionary_).list[position_].id);
}

OvStatus OvDbDictionaryIterator::getObject(OvDbObject*& object, OvDbOpenMode mode) const {
  object = nullptr;
  const Drawing* d = drawingOf(dictionary_);
  OvDbObject* o = done() || !d ? nullptr : d->find(objectId());
  if (!o) return kOvKeyNotFound;
  // An object erased after the iterator stopped on it is refused here.
  const OvStatus s = ovhost::db::openObject(*o, mode, false);
  if (s == kOvOk) object = o;
  return s;
}

// OvDbXrecord

OvDbXrecord::OvDbXrecord() = default;

OvDbXrecord::~OvDbXrecord() {
  ovutRelRb(data_);
}

// The caller owns the copy and releases it with ovutRelRb. An empty record gives a null chain with
// kOvOk, a failure a null chain with the error.
OvStatus OvDbXrecord::rbChain(resbuf** chain) const {
  if (!chain) return kOvInvalidInput;
  OvStatus s = kOvOk;
  *chain = copyItems(data_, s);
  return s;
}

OvStatus OvDbXrecord::setFromRbChain(const resbuf& chain) {
  if (!writable(*this)) return kOvNotOpenForWrite;
  OvStatus s = kOvOk;
  // The copy is finished before the old data goes, so a bad item leaves the record as it was, and
  // a chain that belongs to the record itself can be passed in.
  resbuf* copy = copyItems(&chain, s);
  if (s != kOvOk) return s;
  ovutRelRb(data_);
  data_ = copy;
  touch(*this);
  return kOvOk;
}

// OvDbXrecordIterator

OvDbXrecordIterator::OvDbXrecordIterator(const OvDbXrecord& record) {
  // The walk runs on a private copy, so later changes to the record do not disturb it. If the copy
  // fails the iterator is simply done, just as for an empty record.
  if (record.rbChain(&chain_) != kOvOk) chain_ = nullptr;
  current_ = chain_;
}

OvDbXrecordIterator::~OvDbXrecordIterator() {
  ovutRelRb(chain_);
}

bool OvDbXrecordIterator::done() const {
  return current_ == nullptr;
}

void OvDbXrecordIterator::next() {
  if (current_) current_ = current_->next;
}

int OvDbXrecordIterator::curRestype() const {
  return current_ ? current_->type : kResNone;
}

OvStatus OvDbXrecordIterator::getCurResbuf(resbuf& item) const {
  if (!current_) return kOvNotApplicable;
  // The item is cut off from the iterator's chain, so that releasing it does not release the rest.
  item.next = nullptr;
  item.type = current_->type;
  // Overwrites the value without freeing it, so a caller who reuses an item must release its text
  // first. For a text item this pointer is still the iterator's own until the next lines replace
  // it with a copy for the caller.
  item.value = current_->value;
  if (ovResTypeHoldsText(current_->type)) {
    item.value.text = ovutDupText(current_->value.text);
    if (!item.value.text) return kOvOutOfMemory;
  }
  return kOvOk;
}

// OvDbEntity

OvStatus OvDbEntity::setLayer(const WCHAR* name) {
  if (!writable(*this)) return kOvNotOpenForWrite;
  const std::u16string_view n = ovwin::wideView(name);
  if (!ovhost::db::validLayerName(n)) return kOvInvalidInput;
  try {
    // The layer is made before the entity names it, so a failure here leaves the entity on its old
    // layer. An entity outside a drawing just keeps the name.
    if (Drawing* d = drawingOf(*this)) d->ensureLayer(n);
    layer_ = n;
    return kOvOk;
  } catch (...) {
    return kOvOutOfMemory;
  }
}

OvStatus OvDbEntity::setColorIndex(int color) {
  if (!writable(*this)) return kOvNotOpenForWrite;
  // The check must come before the narrowing to 16 bits, where 65537 would turn into 1.
  if (!ovhost::db::validColor(color)) return kOvInvalidInput;
  color_ = static_cast<std::int16_t>(color);
  return kOvOk;
}

// Opening by id

OV_HOST_API int ovdbGetObjectId(OvDbObjectId& id, const OvName& entityName) noexcept {
  // The first word of a name is the id itself; the second is not read. An id that no drawing knows
  // is reset to null, so no stale id is left with the caller.
  id = OvDbObjectId(entityName.words[0]);
  if (id.isNull()) return kOvNullObjectId;
  Drawing* d = Drawing::owning(id);
  if (!d || !d->find(id)) {
    id = OvDbObjectId();
    return kOvUnknownObjectId;
  }
  return kOvOk;
}

OV_HOST_API int ovdbGetEntityName(OvName& entityName, OvDbObjectId id) noexcept {
  // Only converts: the object need not exist. A null id still fills the name, with zeros, beside
  // the error.
  entityName.words[0] = id.value;
  entityName.words[1] = 0;
  return id.isNull() ? kOvNullObjectId : kOvOk;
}

OV_HOST_API OvStatus ovdbOpenObject(OvDbObject*& object, OvDbObjectId id, OvDbOpenMode mode,
                                    const OvRxClass* cls, bool openErased) noexcept {
  object = nullptr;
  if (id.isNull()) return kOvNullObjectId;
  Drawing* d = Drawing::owning(id);
  OvDbObject* o = d ? d->find(id) : nullptr;
  if (!o) return kOvUnknownObjectId;
  // The class is tested before the opening, so a mismatch leaves the object's open state alone. A
  // null class accepts any object.
  if (cls && !o->isKindOf(cls)) return kOvWrongObjectType;
  const OvStatus s = ovhost::db::openObject(*o, mode, openErased);
  if (s == kOvOk) object = o;
  return s;
}

OV_HOST_API OvStatus ovdbOpenObject(OvDbEntity*& entity, OvDbObjectId id, OvDbOpenMode mode,
                                    bool openErased) noexcept {
  entity = nullptr;
  OvDbObject* o = nullptr;
  // Asking for the entity class is what makes the static_cast below valid.
  const OvStatus s = ovdbOpenObject(o, id, mode, OvDbEntity::desc(), openErased);
  if (s == kOvOk) entity = static_cast<OvDbEntity*>(o);
  return s;
}
