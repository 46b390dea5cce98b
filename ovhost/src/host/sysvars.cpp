// The known system variables. Variables that belong to a drawing live in its document's
// store; the others are the session's.
#include "sysvars.h"

#include <cstring>

#include "ov/ovut.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

using K = SysvarValue::Kind;

// Every K::Short row carries its lowest and highest value, which checkSysvarValue enforces; rows
// of other kinds give none because no range is tested for them. All the ranges fit in 16 bits,
// which sysvarToResbuf relies on.
const SysvarDef kSysvars[] = {
    {u"ANGBASE", K::Real, true, false},
    {u"ANGDIR", K::Short, true, false, 0, 1},
    {u"AUNITS", K::Short, true, false, 0, 4},
    {u"AUPREC", K::Short, true, false, 0, 8},
    {u"CMDECHO", K::Short, false, false, 0, 1},
    {u"CMDNAMES", K::Text, false, true},
    {u"CPROFILE", K::Text, false, true},
    {u"DIMZIN", K::Short, true, false, 0, 15},
    {u"DRAWINGNAME", K::Text, true, true},
    {u"ELEVATION", K::Real, true, false},
    {u"ERRNO", K::Short, false, false, -32768, 32767},
    {u"EXPERT", K::Short, false, false, 0, 5},
    {u"FILEDIA", K::Short, false, false, 0, 1},
    {u"LASTPOINT", K::Point, false, false},
    {u"LUNITS", K::Short, true, false, 1, 5},
    {u"LUPREC", K::Short, true, false, 0, 8},
    {u"ORTHOMODE", K::Short, true, false, 0, 1},
    {u"PLATFORM", K::Text, false, true},
    {u"PRODUCT", K::Text, false, true},
    {u"UCSORG", K::Point, true, true},
    {u"UCSXDIR", K::Point, true, true},
    {u"UCSYDIR", K::Point, true, true},
    {u"UNITMODE", K::Short, true, false, 0, 1},
    {u"USERI1", K::Short, true, false, -32768, 32767},
    {u"USERI2", K::Short, true, false, -32768, 32767},
    {u"USERI3", K::Short, true, false, -32768, 32767},
    {u"USERI4", K::Short, true, false, -32768, 32767},
    {u"USERI5", K::Short, true, false, -32768, 32767},
    {u"USERR1", K::Real, true, false},
    {u"USERR2", K::Real, true, false},
    {u"USERR3", K::Real, true, false},
    {u"USERR4", K::Real, true, false},
    {u"USERR5", K::Real, true, false},
    {u"USERS1", K::Text, false, false},
    {u"USERS2", K::Text, false, false},
    {u"USERS3", K::Text, false, false},
    {u"USERS4", K::Text, false, false},
    {u"USERS5", K::Text, false, false},
    {u"VIEWCTR", K::Point, false, true},
    {u"VIEWSIZE", K::Real, false, true},
};

// Builds the value a variable has until something is stored for it. A new row whose starting value
// is not that of a fresh SysvarValue needs a line here.
SysvarValue defaultOf(const SysvarDef& def) {
  SysvarValue v;
  v.kind = def.kind;
  const std::u16string_view n = def.name;
  if (n == u"CMDECHO" || n == u"FILEDIA") v.integer = 1;
  // The range of LUNITS starts at 1, so a zero would lie outside it, and defaults do not pass
  // through checkSysvarValue.
  if (n == u"LUNITS") v.integer = 2;
  if (n == u"LUPREC") v.integer = 4;
  if (n == u"CPROFILE") v.text = u"Default";
  if (n == u"PLATFORM") v.text = u"Linux";
  if (n == u"PRODUCT") v.text = u"ovhost";
  if (n == u"UCSXDIR") v.point[0] = 1;
  if (n == u"UCSYDIR") v.point[1] = 1;
  return v;
}

}  // namespace

std::span<const SysvarDef> allSysvars() {
  return kSysvars;
}

// Ignores case, so "cmdecho" finds CMDECHO; null means the name is unknown.
const SysvarDef* findSysvar(std::u16string_view name) {
  for (const SysvarDef& d : kSysvars) {
    if (ovwin::equalNoCase(d.name, name)) return &d;
  }
  return nullptr;
}

// An unset variable gets its default worked out on each call; nothing is inserted, so reading
// leaves the store unchanged.
SysvarValue SysvarStore::get(const SysvarDef& def) const {
  auto it = values_.find(def.name);
  return it == values_.end() ? defaultOf(def) : it->second;
}

// Stores under the table's spelling of the name, whatever case the user typed. Kind and range are
// not looked at here, so checkSysvarValue has to come first.
void SysvarStore::set(const SysvarDef& def, SysvarValue value) {
  values_[def.name] = std::move(value);
}

// An empty result means the value is acceptable. The value may be converted in place, so the
// caller must store this same object afterwards.
std::u16string checkSysvarValue(const SysvarDef& def, SysvarValue& value) {
  switch (def.kind) {
    case K::Short:
      if (value.kind != K::Short) return u"an integer is expected";
      if (value.integer < def.minimum || value.integer > def.maximum) return u"value out of range";
      return {};
    case K::Real:
      // An integer given for a real is widened: 3 for ELEVATION becomes 3.0. The reverse is
      // refused, so 2.0 for LUNITS is not an integer.
      if (value.kind == K::Short) {
        value.real = value.integer;
        value.kind = K::Real;
      }
      return value.kind == K::Real ? std::u16string() : u"a number is expected";
    case K::Text:
      return value.kind == K::Text ? std::u16string() : u"a string is expected";
    case K::Point:
      return value.kind == K::Point ? std::u16string() : u"a point is expected";
  }
  return u"unknown variable kind";
}

bool sysvarToResbuf(const SysvarValue& value, resbuf& out) {
  switch (value.kind) {
    case K::Short:
      out.type = kResShort;
      // The cast loses nothing for a value that has passed the range check.
      out.value.int16 = static_cast<std::int16_t>(value.integer);
      return true;
    case K::Real:
      out.type = kResReal;
      out.value.real = value.real;
      return true;
    case K::Text:
      out.type = kResText;
      out.value.text = ovutDupText(value.text.c_str());
      // On failure the type is already kResText while the text is null, so the buffer is not to be
      // read after false.
      return out.value.text != nullptr;
    case K::Point:
      out.type = kResPoint3d;
      std::memcpy(out.value.point, value.point, sizeof value.point);
      return true;
  }
  return false;
}

// Takes the kind from the buffer alone, without knowing the variable; whether it suits is for
// checkSysvarValue to decide. An angle becomes a plain real and would go back out as kResReal.
bool resbufToSysvar(const resbuf& in, SysvarValue& out) {
  switch (in.type) {
    case kResShort:
      out.kind = K::Short;
      out.integer = in.value.int16;
      return true;
    case kResLong:
      // Kept at full width so that the range check sees the true number: 70000 for USERI1 is
      // refused, where narrowing first would let it through as 4464.
      out.kind = K::Short;
      out.integer = in.value.int32;
      return true;
    case kResReal:
    case kResAngle:
      out.kind = K::Real;
      out.real = in.value.real;
      return true;
    case kResText:
      out.kind = K::Text;
      out.text = ovwin::wideView(in.value.text);
      return true;
    case kResPoint2d:
    case kResPoint3d:
      out.kind = K::Point;
      out.point[0] = in.value.point[0];
      out.point[1] = in.value.point[1];
      // A 2D point sets no third coordinate, so Z is made 0 rather than read from the buffer.
      out.point[2] = in.type == kResPoint3d ? in.value.point[2] : 0;
      return true;
    default:
      return false;
  }
}

}  // namespace ovhost
