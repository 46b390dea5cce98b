// The drawing database as a module sees it: objects opened by id, dictionaries, extended
// records, entities and curves, the application services, and the unit conversions of
// reals and angles.
#pragma once

#include <cstddef>
#include <cstdint>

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

class OV_HOST_API OvDbObject : public OvRxObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  virtual OvStatus close();
  virtual OvStatus erase();
  OvDbObjectId objectId() const;
  bool isErased() const;
  OvDbDatabase* database() const;
};

class OV_HOST_API OvDbDictionary : public OvDbObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  virtual OvStatus getAt(const WCHAR* name, OvDbObject*& object, OvDbOpenMode mode) const;
  virtual OvStatus getAt(const WCHAR* name, OvDbObjectId& id) const;
  // Adds the object (which must not be in the database yet) or replaces the entry's object.
  virtual OvStatus setAt(const WCHAR* name, OvDbObject* object, OvDbObjectId& id);
  virtual bool has(const WCHAR* name) const;
  virtual OvStatus remove(const WCHAR* name);
};

class OV_HOST_API OvDbXrecord : public OvDbObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  // A copy of the record's data; the caller releases it with ovutRelRb.
  virtual OvStatus rbChain(resbuf** chain) const;
  virtual OvStatus setFromRbChain(const resbuf& chain);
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

class OV_HOST_API OvDbEntity : public OvDbObject {
 public:
  OvRxClass* isA() const override;
  static OvRxClass* desc();
  virtual OvStatus getGeomExtents(OvDbExtents& extents) const;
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
  virtual OvStatus getNamedObjectsDictionary(OvDbDictionary*& dictionary, OvDbOpenMode mode) = 0;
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

OV_HOST_API int ovdbGetObjectId(OvDbObjectId& id, const OvName& entityName) noexcept;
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
