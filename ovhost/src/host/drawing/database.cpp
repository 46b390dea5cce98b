// The drawing database: object ids, adoption, the layer table, and the registry of open
// drawings through which an object id finds its drawing.
#include "drawing/database.h"

#include <cstdlib>

#include "drawing/object_access.h"
#include "ovwin/text.h"

namespace ovhost::db {

namespace {

// An id is the drawing's serial number above kIndexBits and the object's index + 1 below,
// so that any id finds its drawing and its object without a search.
constexpr int kIndexBits = 40;
// Selects the low 40 bits. The first object of the drawing with serial 3 has the id 3 * 2^40 + 1 =
// 3298534883329, which splits back into serial 3 and index 0.
constexpr std::int64_t kIndexMask = (std::int64_t{1} << kIndexBits) - 1;

// The map is built on first use, so it is ready even for a drawing created during static
// initialisation.
std::unordered_map<std::uint32_t, Drawing*>& openDrawings() {
  static std::unordered_map<std::uint32_t, Drawing*> drawings;
  return drawings;
}

// Starting at 1 keeps 0 free, so an id with an empty upper part matches no drawing.
std::uint32_t nextSerial = 1;

}  // namespace

// The registry keeps this object's address, so a drawing must stay where it was built. The named
// objects dictionary is adopted first and so takes index 0; layer "0" is there from the start.
Drawing::Drawing() : serial_(nextSerial++) {
  openDrawings()[serial_] = this;
  auto* dictionary = new OvDbDictionary();
  adopt(dictionary);
  namedObjects_ = dictionary;
  layers_.push_back(Layer{u"0"});
}

// The drawing leaves the registry first, so owning() no longer finds it while its objects are
// being deleted, newest first.
Drawing::~Drawing() {
  openDrawings().erase(serial_);
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
    delete *it;
}

// The dictionary obeys the same reader and writer rules as other objects; on failure the caller
// gets null along with the status.
OvStatus Drawing::getNamedObjectsDictionary(OvDbDictionary*& dictionary, OvDbOpenMode mode) {
  dictionary = nullptr;
  const OvStatus s = openObject(*namedObjects_, mode, false);
  if (s == kOvOk) dictionary = namedObjects_;
  return s;
}

OvDbObjectId Drawing::namedObjectsDictionaryId() const {
  return namedObjects_->objectId();
}

Drawing* Drawing::owning(OvDbObjectId id) noexcept {
  if (id.value <= 0) return nullptr;
  const auto serial = static_cast<std::uint32_t>(id.value >> kIndexBits);
  auto& drawings = openDrawings();
  auto it = drawings.find(serial);
  return it == drawings.end() ? nullptr : it->second;
}

// An id of another drawing gives null, and so does an index past the end. Erased objects are
// returned like others, so callers that care must check isErased().
OvDbObject* Drawing::find(OvDbObjectId id) const noexcept {
  if (id.value <= 0 || static_cast<std::uint32_t>(id.value >> kIndexBits) != serial_) {
    return nullptr;
  }
  const std::int64_t index = (id.value & kIndexMask) - 1;
  if (index < 0 || static_cast<std::size_t>(index) >= objects_.size()) return nullptr;
  return objects_[static_cast<std::size_t>(index)];
}

// Takes ownership of `object`. Handle 0 asks for the next free one; a given handle at or above the
// counter moves it on, so with the counter at 5, handle 32 makes the next one 33.
OvDbObjectId Drawing::adopt(OvDbObject* object, std::uint64_t handle) {
  if (handle == 0) {
    handle = nextHandle_++;
  } else if (handle >= nextHandle_) {
    nextHandle_ = handle + 1;
  }
  roomForOneMore(objects_);
  objects_.push_back(object);
  // The object is already in the list, so the size is its index + 1, the form that find() expects.
  const std::int64_t id = (static_cast<std::int64_t>(serial_) << kIndexBits) |
                          static_cast<std::int64_t>(objects_.size());
  OvDbObjectAccess::attach(*object, this, id, handle);
  return OvDbObjectId(id);
}

OvDbEntity* Drawing::appendEntity(std::unique_ptr<OvDbEntity> entity, std::uint64_t handle) {
  // Comes before release(), so if making room throws, the unique_ptr still owns the entity and
  // frees it.
  roomForOneMore(entities_);
  OvDbEntity* raw = entity.release();
  adopt(raw, handle);
  entities_.push_back(raw);
  return raw;
}

Layer* Drawing::findLayer(std::u16string_view name) noexcept {
  for (Layer& layer : layers_) {
    if (ovwin::equalNoCase(layer.name, name)) return &layer;
  }
  return nullptr;
}

// Names compare without case, so asking for "WALLS" when "Walls" exists returns that layer with
// its first spelling.
Layer& Drawing::ensureLayer(std::u16string_view name) {
  if (Layer* layer = findLayer(name)) return *layer;
  layers_.push_back(Layer{std::u16string(name)});
  return layers_.back();
}

const RawMembers* Drawing::extraOf(OvDbObjectId id) const noexcept {
  auto it = extras_.find(id.value);
  return it == extras_.end() ? nullptr : &it->second;
}

void Drawing::setExtraOf(OvDbObjectId id, RawMembers members) {
  // Empty members remove the entry, so extraOf() answers null for an object without extras.
  if (members.empty()) {
    extras_.erase(id.value);
  } else {
    extras_[id.value] = std::move(members);
  }
}

// Allows many readers or one writer. After two opens for read the count is 2, and an open for
// write gets kOvWasOpenForRead. A refused open changes neither the count nor the flag.
OvStatus openObject(OvDbObject& object, OvDbOpenMode mode, bool erased) noexcept {
  if (object.isErased() && !erased) return kOvWasErased;
  bool& writer = OvDbObjectAccess::writer(object);
  std::int32_t& readers = OvDbObjectAccess::readers(object);
  if (writer) return kOvWasOpenForWrite;
  if (mode == kOvForWrite) {
    if (readers > 0) return kOvWasOpenForRead;
    writer = true;
    return kOvOk;
  }
  if (mode != kOvForRead) return kOvInvalidInput;
  ++readers;
  return kOvOk;
}

std::uint64_t handleOf(const OvDbObject& object) noexcept {
  return OvDbObjectAccess::handle(object);
}

std::u16string handleText(std::uint64_t handle) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  // The loop body runs at least once, so 0 gives "0"; 47 gives "2F", without leading zeros.
  do {
    text.insert(text.begin(), kDigits[handle & 15]);
    handle >>= 4;
  } while (handle);
  return text;
}

bool parseHandle(std::u16string_view text, std::uint64_t& handle) noexcept {
  // Sixteen hex digits fill exactly 64 bits, so the shifts below cannot lose any.
  if (text.empty() || text.size() > 16) return false;
  std::uint64_t value = 0;
  for (char16_t c : text) {
    int digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      return false;
    }
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  handle = value;
  // Zero is refused because adopt() reads it as a request for a new handle. Here `handle` has been
  // set to 0, while the earlier failures leave it as it was.
  return value != 0;
}

bool validLayerName(std::u16string_view name) noexcept {
  if (name.empty() || name.size() > 255) return false;
  for (char16_t c : name) {
    if (c < 0x20) return false;
  }
  return true;
}

}  // namespace ovhost::db

OV_HOST_API void* ovHeapAlloc(std::size_t size) noexcept {
  // malloc(0) may return null, which a caller would take for lack of memory, so an empty request
  // asks for one byte.
  return std::malloc(size ? size : 1);
}

OV_HOST_API void ovHeapFree(void* block) noexcept {
  std::free(block);
}
