// VEXT-VAR-GETVAR and VEXT-VAR-SETVAR: a named value in the selected stores, read from the
// first that holds it in the order drawing, current profile, fixed profile.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/db.h"
#include "ov/oved.h"
#include "vars/stored_value.h"

namespace vext {

namespace {

// Flags as a kResShort from 0 to 7.
bool takeFlags(ArgCursor& args, int& flags) noexcept {
  std::int32_t value = 0;
  // The range check keeps unknown bits out: 7 is all three stores, 5 is drawing and fixed profile,
  // and 0 passes but selects none.
  if (!args.takeShort(value) || value < 0 || value > kStoreAll) return false;
  flags = value;
  return true;
}

OvDbDatabase* currentDatabase() noexcept {
  OvDbHostApplicationServices* services = ovdbHostApplicationServices();
  return services ? services->currentDatabase() : nullptr;
}

int answer(const StoredValue& value) noexcept {
  switch (value.kind) {
    case StoredValue::Kind::Text:
      ovedRetStr(value.text.c_str());
      break;
    case StoredValue::Kind::Real:
      ovedRetReal(value.real);
      break;
    case StoredValue::Kind::Integer:
      ovedRetInt(value.integer);
      break;
    case StoredValue::Kind::None:
      ovedRetNil();
      break;
  }
  return kFuncResult;
}

}  // namespace

// Each store is asked only while the value is still None. An empty text has kind Text, so it
// counts as found and ends the search; a record that cannot be read counts as not held, and the
// next store is tried.
int varGetVar() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* name = nullptr;
  int flags = kStoreAll;
  if (!args.takeText(name) || !name) return reportError(42);
  // The flags may be left out, which means all stores; if something is there, it must be valid.
  if (!args.atEnd() && !takeFlags(args, flags)) return reportError(42);
  StoredValue value;
  if (flags & kStoreDrawing) value = readDrawingVar(name, currentDatabase());
  if (value.kind == StoredValue::Kind::None && (flags & kStoreProfile)) {
    value = readProfileVar(profileKeyPath(), name);
  }
  if (value.kind == StoredValue::Kind::None && (flags & kStoreFixedProfile)) {
    value = readProfileVar(fixedProfileKeyPath(), name);
  }
  return answer(value);
}

int varSetVar() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* name = nullptr;
  int flags = 0;
  if (!args.takeText(name) || !name) return reportError(43);
  StoredValue value;
  // Taken before the cursor moves, for reading the real directly.
  const resbuf* node = args.current();
  std::int32_t integer = 0;
  const WCHAR* text = nullptr;
  if (args.is(kResReal)) {
    value.kind = StoredValue::Kind::Real;
    value.real = node->value.real;
    args.advance();
  } else if (args.takeShort(integer)) {
    value.kind = StoredValue::Kind::Integer;
    value.integer = integer;
  } else if (args.takeText(text)) {
    value.kind = StoredValue::Kind::Text;
    try {
      value.text = text ? text : u"";
    } catch (...) {
      return reportError(43);
    }
  } else {
    return reportError(43);
  }
  // Unlike in varGetVar the flags are required here, and they are checked before anything is
  // written.
  if (!takeFlags(args, flags)) return reportError(43);
  // Every selected store is tried, whatever the others gave.
  bool written = false;
  // The |= calls the writer even when written is already true, where || would skip it. One success
  // is enough for T: with flags 3, a failed drawing write and a good profile write still answer T.
  if (flags & kStoreDrawing) written |= writeDrawingVar(name, value, currentDatabase());
  if (flags & kStoreProfile) written |= writeProfileVar(profileKeyPath(), name, value);
  if (flags & kStoreFixedProfile) written |= writeProfileVar(fixedProfileKeyPath(), name, value);
  if (written) {
    ovedRetT();
  } else {
    ovedRetNil();
  }
  return kFuncResult;
}

}  // namespace vext
