// System variables and the command line, as modules reach them.
#include "host_state.h"
#include "ov/ovut.h"
#include "ovwin/format.h"

namespace ovhost {

namespace {

// The store that holds a variable: the drawing's, or the session's.
SysvarStore* storeFor(HostState& h, Document* doc, const SysvarDef& def) {
  // A session variable needs no document, so null comes back only for a drawing's variable when
  // none is open.
  if (!def.perDrawing) return &h.sessionVars;
  return doc ? &doc->drawingVariables() : nullptr;
}

}  // namespace

// Names whose value is live state (commands, profile, view, drawing name) are answered from that
// state; the others come from the store that storeFor picks. False means an unknown name or a
// missing document.
bool readSysvar(HostState& h, Document* doc, std::u16string_view name, SysvarValue& value) {
  const SysvarDef* def = findSysvar(name);
  if (!def) return false;
  // findSysvar ignores case, so comparing the definition's own spelling lets the exact tests below
  // work for "cmdnames" as well.
  const std::u16string_view n = def->name;
  if (n == u"CMDNAMES" || n == u"CPROFILE") {
    value.kind = SysvarValue::Kind::Text;
    value.text.clear();
    if (n == u"CPROFILE") {
      value.text = currentProfile();
      return true;
    }
    // Names are joined with a "'" between them: LINE and ZOOM give LINE'ZOOM, and no command gives
    // an empty text.
    for (const std::u16string& command : h.commands) {
      if (!value.text.empty()) value.text += u"'";
      value.text += command;
    }
    return true;
  }
  if (n == u"VIEWCTR" || n == u"VIEWSIZE") {
    if (!doc) return false;
    if (n == u"VIEWSIZE") {
      value.kind = SysvarValue::Kind::Real;
      value.real = doc->viewHeight;
    } else {
      value.kind = SysvarValue::Kind::Point;
      value.point[0] = doc->viewCenter.x;
      value.point[1] = doc->viewCenter.y;
      value.point[2] = doc->viewCenter.z;
    }
    return true;
  }
  if (n == u"DRAWINGNAME") {
    if (!doc) return false;
    value.kind = SysvarValue::Kind::Text;
    value.text = doc->name();
    return true;
  }
  SysvarStore* store = storeFor(h, doc, *def);
  if (!store) return false;
  value = store->get(*def);
  return true;
}

// The value is taken as a copy because checkSysvarValue converts it in place to the variable's
// kind before it is stored. An empty answer means success, otherwise it is the reason.
std::u16string writeSysvar(HostState& h, Document* doc, std::u16string_view name,
                           SysvarValue value) {
  const SysvarDef* def = findSysvar(name);
  if (!def) return u"unknown variable";
  if (def->readOnly) return u"the variable is read-only";
  if (std::u16string why = checkSysvarValue(*def, value); !why.empty()) return why;
  SysvarStore* store = storeFor(h, doc, *def);
  if (!store) return u"no drawing is open";
  store->set(*def, std::move(value));
  // Reached only after the value is stored, so a refused write does not touch the drawing, and
  // neither does a session variable.
  if (def->perDrawing && doc) doc->drawing().touch();
  return {};
}

}  // namespace ovhost

OV_HOST_API int ovedGetVar(const WCHAR* name, resbuf* result) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h || !name || !result) return kStatusError;
  try {
    ovhost::SysvarValue value;
    // The active document may be null; session variables can still be read then.
    if (!ovhost::readSysvar(*h, h->active, name, value)) return kStatusError;
    // The result is a single node, so its link is cleared for callers that walk the list. A text
    // value is the caller's to free, as drawingSetting does.
    result->next = nullptr;
    return ovhost::sysvarToResbuf(value, *result) ? kStatusNormal : kStatusError;
  } catch (...) {
    return kStatusError;
  }
}

OV_HOST_API int ovedSetVar(const WCHAR* name, const resbuf* value) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h || !name || !value) return kStatusError;
  try {
    ovhost::SysvarValue v;
    if (!ovhost::resbufToSysvar(*value, v)) return kStatusError;
    // The reason is reduced to a status here; modules do not receive the text.
    return ovhost::writeSysvar(*h, h->active, name, std::move(v)).empty() ? kStatusNormal
                                                                          : kStatusError;
  } catch (...) {
    return kStatusError;
  }
}

OV_HOST_API int ovutPrintfV(const WCHAR* format, const ovwin::FormatArg* args,
                            std::size_t count) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h || !format) return kStatusError;
  try {
    // The whole text is formatted before print is called, so an exception while formatting prints
    // nothing.
    h->print(ovwin::formatString(format, args, count));
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}
