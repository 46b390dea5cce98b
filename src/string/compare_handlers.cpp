// VEXT-STR-COLLATE, VEXT-STR-EQUAL and VEXT-STR-WCMATCH: comparing two texts by the
// locale's collation, for equality, and against a wildcard pattern. In all three the
// optional third argument turns case sensitivity on.
#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ov/ovut.h"
#include "ovwin/crt.h"

namespace vext {

namespace {

// Lets a null text compare as an empty one, since the C comparison functions need a valid pointer.
const WCHAR* orEmpty(const WCHAR* text) noexcept {
  return text ? text : u"";
}

}  // namespace

int strCollate() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* a = nullptr;
  const WCHAR* b = nullptr;
  if (!args.takeText(a) || !args.takeText(b)) return reportError(23);
  const bool withCase = args.takeSwitch();
  if (!args.atEnd()) return reportError(23);
  // Only the sign or zero of this result has meaning: negative when a sorts before b.
  ovedRetInt(withCase ? wcscoll(orEmpty(a), orEmpty(b)) : _wcsicoll(orEmpty(a), orEmpty(b)));
  return kFuncResult;
}

// Walks the list without ArgCursor because an argument that is not a text answers nil here, where
// strCollate and strWcMatch report an error.
int strEqual() {
  const resbuf* first = ovedGetArgs();
  int count = 0;
  for (const resbuf* rb = first; rb; rb = rb->next)
    ++count;
  // Has to precede the reads below: a count of at least two proves that first and second exist.
  if (count < 2 || count > 3) return reportError(24);
  const resbuf* second = first->next;
  if (first->type != kResText || second->type != kResText) {
    ovedRetNil();
    return kFuncResult;
  }
  // Unless it is nil, a third argument of whatever type turns case on, even the integer 0.
  const bool withCase = second->next && second->next->type != kResNil;
  const WCHAR* a = orEmpty(first->value.text);
  const WCHAR* b = orEmpty(second->value.text);
  const bool equal = withCase ? wcscmp(a, b) == 0 : _wcsicmp(a, b) == 0;
  if (equal) {
    ovedRetT();
  } else {
    ovedRetNil();
  }
  return kFuncResult;
}

int strWcMatch() {
  ArgCursor args(ovedGetArgs());
  const WCHAR* text = nullptr;
  const WCHAR* pattern = nullptr;
  if (!args.takeText(text) || !args.takeText(pattern)) return reportError(28);
  const bool withCase = args.takeSwitch();
  if (!args.atEnd()) return reportError(28);
  // The last parameter asks to ignore case, hence the negation.
  if (ovutWcMatchEx(orEmpty(text), orEmpty(pattern), !withCase) == kStatusNormal) {
    ovedRetT();
  } else {
    ovedRetNil();
  }
  return kFuncResult;
}

}  // namespace vext
