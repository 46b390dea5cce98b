// The drawing database as a module sees it: objects opened by id, dictionaries, extended
// records, entities and curves, the application services, and the unit conversions of
// reals and angles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "ov/export.h"
#include "ov/ge.h"
#include "ov/resbuf.h"
#include "ov/rx.h"

using OvStatus = int;
inline constexpr OvStatus kOvOk = 0;
inline constexpr OvStatus kOvKeyNotFound = 1;
inline constexpr OvStatus kOvWasErased = 2;
inline constexpr OvStatus kOvNotOpenForWrite = 3;
inline constexpr OvStatus kOvWrongObjectType = 4;
inline constexpr OvStatus kOvNullObjectId = 5;
inline constexpr OvStatus kOvOutOfMemory = 6;
inline constexpr OvStatus kOvInvalidInput = 7;
inline constexpr OvStatus kOvNotApplicable = 8;
inline constexpr OvStatus kOvNotImplemented = 9;
// Opening an object that someone holds open for write, or for write one held open for read.
inline constexpr OvStatus kOvWasOpenForWrite = 10;
inline constexpr OvStatus kOvWasOpenForRead = 11;
// Adding an object that already belongs to a dictionary, or an entity, to a dictionary.
inline constexpr OvStatus kOvAlreadyOwned = 12;
// An object id that names no object of any open drawing.
inline constexpr OvStatus kOvUnknownObjectId = 13;

enum OvDbOpenMode : int { kOvForRead = 0, kOvForWrite = 1 };

class OV_HOST_API OvDbObjectId {
 public:
  OvDbObjectId() = default;
  explicit OvDbObjectId(std::int64_t v) : value(v) {}
  bool isNull() const { return value == 0; }
  bool operator==(const OvDbObjectId&) const = default;
  std::int64_t value = 0;
};

class OvDbDatabase;
// The host's access to an object's bookkeeping (defined by the host only).
struct OvDbObjectAccess;

// Every object of a drawing. An object made with new belongs to its maker until it is added
// to a drawing (OvDbDictionary::setAt), which then owns it; the maker deletes an object that
// was never added. An object of a drawing is reached by opening it (ovdbOpenObject), for
// read any number of times or for write once, and each opening is ended by close().
class OV_HOST_API OvDbObject : public OvRxObject {
 public:
  OvDbObject() noexcept;
  ~OvDbObject() override;
  OvDbObject(const OvDbObject&) = delete;
  OvDbObject& operator=(const OvDbObject&) = delete;

  // Objects live in storage from ovHeapAlloc, so that a module and the host may each free
  // what the other made.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* block) noexcept;

  OvRxClass* isA() const override;
  static OvRxClass* desc();
  // Ends one opening; kOvNotApplicable when the object is not open.
  virtual OvStatus close();
  // Marks the object erased (it must be open for write); erasing an erased object again
  // brings it back.
  virtual OvStatus erase(bool erasing = true);
  OvDbObjectId objectId() const;
  // The dictionary that holds the object; null for an entity, the named-objects dictionary
  // and an object not added anywhere.
  OvDbObjectId ownerId() const;
  bool isErased() const;
  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  // The drawing the object belongs to; null before it is added.
  OvDbDatabase* database() const;

 private:
  friend struct OvDbObjectAccess;
  OvDbDatabase* database_ = nullptr;
  std::int64_t id_ = 0;
  std::int64_t owner_ = 0;
  std::uint64_t handle_ = 0;
  std::int32_t readers_ = 0;
  bool writer_ = false;
  bool erased_ = false;
};

struct OvDbDictionaryEntries;

// A dictionary: named entries, each an object of the drawing. Names compare without regard
// to case and keep the case they were added with; entries keep the order they were added in.
class OV_HOST_API OvDbDictionary : public OvDbObject {
 public:
  OvDbDictionary();
  ~OvDbDictionary() override;
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  // Opens the entry's object (kOvKeyNotFound when there is none, kOvWasErased when it was
  // erased); the caller closes it.
  virtual OvStatus getAt(const WCHAR* name, OvDbObject*& object, OvDbOpenMode mode) const;
  virtual OvStatus getAt(const WCHAR* name, OvDbObjectId& id) const;
  // Adds the object (which must not be in the database yet, or be one of its objects that no
  // dictionary holds) or replaces the entry's object, which is erased. The dictionary must
  // be open for write; an object new to the drawing is then open for write by the caller,
  // who closes it.
  virtual OvStatus setAt(const WCHAR* name, OvDbObject* object, OvDbObjectId& id);
  virtual bool has(const WCHAR* name) const;
  // Takes the entry out and erases its object; the dictionary must be open for write.
  virtual OvStatus remove(const WCHAR* name);
  // The number of entries.
  virtual std::int32_t numEntries() const;

 private:
  friend struct OvDbObjectAccess;
  friend class OvDbDictionaryIterator;
  OvDbDictionaryEntries* entries_;
};

// The entries of a dictionary in their order; the dictionary must stay open meanwhile and
// unchanged.
class OV_HOST_API OvDbDictionaryIterator {
 public:
  explicit OvDbDictionaryIterator(const OvDbDictionary& dictionary);
  OvDbDictionaryIterator(const OvDbDictionaryIterator&) = delete;
  OvDbDictionaryIterator& operator=(const OvDbDictionaryIterator&) = delete;
  bool done() const;
  void next();
  // The current entry's name, valid until the dictionary changes.
  const WCHAR* name() const;
  OvDbObjectId objectId() const;
  // Opens the current entry's object; the caller closes it.
  OvStatus getObject(OvDbObject*& object, OvDbOpenMode mode) const;

 private:
  const OvDbDictionary& dictionary_;
  std::size_t position_ = 0;
  void skipErased();
};

// An extended record: a chain of typed items (group code and value, docs/drawings.md).
class OV_HOST_API OvDbXrecord : public OvDbObject {
 public:
  OvDbXrecord();
  ~OvDbXrecord() override;
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  // A copy of the record's data; the caller releases it with ovutRelRb.
  virtual OvStatus rbChain(resbuf** chain) const;
  // Replaces the data with a copy of the chain. Each item's type code must be a group code
  // that records can hold and reals must be finite (kOvInvalidInput, nothing changed). An
  // object of a drawing must be open for write.
  virtual OvStatus setFromRbChain(const resbuf& chain);

 private:
  friend struct OvDbObjectAccess;
  resbuf* data_ = nullptr;
};

class OV_HOST_API OvDbXrecordIterator {
 public:
  explicit OvDbXrecordIterator(const OvDbXrecord& record);
  ~OvDbXrecordIterator();
  OvDbXrecordIterator(const OvDbXrecordIterator&) = delete;
  OvDbXrecordIterator& operator=(const OvDbXrecordIterator&) = delete;
  bool done() const;
  void next();
  int curRestype() const;
  // A copy of the current item; the caller releases its text.
  OvStatus getCurResbuf(resbuf& item) const;

 private:
  resbuf* chain_ = nullptr;
  resbuf* current_ = nullptr;
};

class OV_HOST_API OvDbExtents {
 public:
  OvGePoint3d minPoint() const { return min_; }
  OvGePoint3d maxPoint() const { return max_; }
  void set(const OvGePoint3d& mn, const OvGePoint3d& mx) { min_ = mn, max_ = mx; }

 private:
  OvGePoint3d min_, max_;
};

// An entity of model space: every kind has a layer and a colour (0 by block, 1 to 255, 256
// by layer) beside its own geometry.
class OV_HOST_API OvDbEntity : public OvDbObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  virtual OvStatus getGeomExtents(OvDbExtents& extents) const;
  // The type name that the drawing file and entget give ("LINE", "CIRCLE", ...).
  virtual const WCHAR* typeName() const = 0;
  const WCHAR* layer() const { return layer_.c_str(); }
  std::int16_t colorIndex() const { return color_; }
  // Both need the entity open for write when it belongs to a drawing.
  OvStatus setLayer(const WCHAR* name);
  OvStatus setColorIndex(int color);

 private:
  friend struct OvDbObjectAccess;
  std::u16string layer_ = u"0";
  std::int16_t color_ = 256;
};

class OV_HOST_API OvDbCurve : public OvDbEntity {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  virtual OvStatus curveStartParam(double& param) const;
  virtual OvStatus curveEndParam(double& param) const;
  virtual OvStatus curveStartPoint(OvGePoint3d& point) const;
  virtual OvStatus curveEndPoint(OvGePoint3d& point) const;
  virtual OvStatus curvePointAtParam(double param, OvGePoint3d& point) const;
};

class OV_HOST_API OvDbDatabase {
 public:
  virtual ~OvDbDatabase();
  // Opens the drawing's named-objects dictionary; the caller closes it.
  virtual OvStatus getNamedObjectsDictionary(OvDbDictionary*& dictionary, OvDbOpenMode mode) = 0;
  virtual OvDbObjectId namedObjectsDictionaryId() const = 0;
};

class OV_HOST_API OvDbHostApplicationServices {
 public:
  virtual ~OvDbHostApplicationServices();
  // Registry key paths of the host's product settings, below HKEY_LOCAL_MACHINE and below
  // HKEY_CURRENT_USER.
  virtual const WCHAR* machineProductRootKey() const = 0;
  virtual const WCHAR* userProductRootKey() const = 0;
  // The drawing database of the active document, or null.
  virtual OvDbDatabase* currentDatabase() const = 0;
};

OV_HOST_API OvDbHostApplicationServices* ovdbHostApplicationServices() noexcept;

// The object id of an entity name (kOvOk), kOvNullObjectId for a name of no object.
OV_HOST_API int ovdbGetObjectId(OvDbObjectId& id, const OvName& entityName) noexcept;
// The entity name of an object id (kOvOk).
OV_HOST_API int ovdbGetEntityName(OvName& entityName, OvDbObjectId id) noexcept;
// Opening an object of any open drawing by its id, for read or for write: kOvUnknownObjectId,
// kOvWasErased (unless openErased), kOvWrongObjectType (the object is not an entity, or not
// of the class asked for), kOvWasOpenForWrite, kOvWasOpenForRead. The caller closes it.
OV_HOST_API OvStatus ovdbOpenObject(OvDbEntity*& entity, OvDbObjectId id, OvDbOpenMode mode,
                                    bool openErased = false) noexcept;
OV_HOST_API OvStatus ovdbOpenObject(OvDbObject*& object, OvDbObjectId id, OvDbOpenMode mode,
                                    const OvRxClass* cls, bool openErased = false) noexcept;

// Storage for database objects that a module creates and hands to the database.
OV_HOST_API void* ovHeapAlloc(std::size_t size) noexcept;
OV_HOST_API void ovHeapFree(void* block) noexcept;

// A real as text in a linear unit mode (1 scientific, 2 decimal, 3 engineering,
// 4 architectural, 5 fractional) and precision; -1 takes the drawing's LUNITS and LUPREC.
// Writes at most size - 1 characters and the terminator. kStatusNormal or kStatusError.
OV_HOST_API int ovdbRToS(double value, int unit, int precision, WCHAR* text,
                         std::size_t size) noexcept;
// An angle in radians as text in an angular unit mode (0 degrees, 1 degrees/minutes/
// seconds, 2 grads, 3 radians, 4 surveyor's units); -1 takes AUNITS and AUPREC.
OV_HOST_API int ovdbAngToS(double angle, int unit, int precision, WCHAR* text,
                           std::size_t size) noexcept;
// Reads an angle written in a unit mode (-1: AUNITS) into radians.
OV_HOST_API int ovdbAngToF(const WCHAR* text, int unit, double* angle) noexcept;

// Point conversion between the current user coordinate system and the world system;
// displacement true converts a vector.
OV_HOST_API int ovdbUcs2Wcs(const double from[3], double to[3], bool displacement) noexcept;
OV_HOST_API int ovdbWcs2Ucs(const double from[3], double to[3], bool displacement) noexcept;
