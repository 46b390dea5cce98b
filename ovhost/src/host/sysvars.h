// The host's system variables: a table of known names with their kind, default and rules,
// and the stores that hold their values (one for the session, one per drawing).
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "ov/resbuf.h"

namespace ovhost {

struct SysvarValue {
  enum class Kind { Short, Real, Text, Point } kind = Kind::Short;
  int integer = 0;
  double real = 0;
  double point[3] = {0, 0, 0};
  std::u16string text;
};

struct SysvarDef {
  const char16_t* name;
  SysvarValue::Kind kind;
  bool perDrawing;
  bool readOnly;
  int minimum = 0;  // for shorts
  int maximum = 0;
};

// The definition of a name (compared without case), or null.
const SysvarDef* findSysvar(std::u16string_view name);
// Every definition, in the order of their names.
std::span<const SysvarDef> allSysvars();

class SysvarStore {
 public:
  // The value of a variable of this store's scope, its default when never set.
  SysvarValue get(const SysvarDef& def) const;
  void set(const SysvarDef& def, SysvarValue value);

 private:
  std::map<std::u16string, SysvarValue> values_;
};

// Checks a value against a definition and converts it to the variable's kind; an empty
// answer on success, else the reason.
std::u16string checkSysvarValue(const SysvarDef& def, SysvarValue& value);

// The value as a result buffer node's value (a text is malloc'ed for the caller).
bool sysvarToResbuf(const SysvarValue& value, resbuf& out);
// A result buffer's value as a system variable value; false for a kind that no variable holds.
bool resbufToSysvar(const resbuf& in, SysvarValue& out);

}  // namespace ovhost
