// The module interface's calls for defining functions, reading a call's arguments and
// handing its result back. They act on the active document and on the module whose code is
// running.
#include <new>

#include "host_state.h"
#include "lisp_resbuf.h"
#include "ov/oved.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

CallFrame* currentCall() noexcept {
  HostState* h = hostState();
  return h && !h->calls.empty() ? h->calls.back() : nullptr;
}

// The list that ovedRetListBegin started and ovedRetListText extends: the call it is the
// result of, and its last cell. Any other result of that call ends it.
struct TextList {
  CallFrame* call = nullptr;
  lisp::ConsObj* last = nullptr;
};
TextList textList;

// Sets the current call's one result; the value is made by f. kStatusError outside a call.
template <class F>
int setResult(F&& make) noexcept {
  CallFrame* call = currentCall();
  if (!call || !call->interp) return kStatusError;
  textList = TextList{};
  try {
    call->result = make(*call->interp);
    call->hasResult = true;
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}

// The document and module a definition call acts for.
bool definitionContext(Document*& doc, LoadedModule*& module) noexcept {
  HostState* h = hostState();
  if (!h || !h->active || !h->currentModule) return false;
  doc = h->active;
  module = h->currentModule;
  return true;
}

}  // namespace

}  // namespace ovhost

using ovhost::Document;
using ovhost::LoadedModule;
using lisp_value = ovhost::lisp::Value;

OV_HOST_API int ovedDefun(const WCHAR* name, int code) noexcept {
  Document* doc = nullptr;
  LoadedModule* module = nullptr;
  if (!name || !*name || code < 0 || !ovhost::definitionContext(doc, module)) return kStatusError;
  try {
    for (const std::u16string& refused : ovhost::hostState()->refusedDefinitions) {
      if (ovwin::equalNoCase(refused, name)) return kStatusError;
    }
    std::u16string upper(name);
    for (char16_t& c : upper)
      c = ovwin::upperUnit(c);
    auto fn = std::make_shared<ovhost::ExternalFunctionImpl>(*ovhost::hostState(), *module, code,
                                                             std::move(upper));
    auto& slot = doc->functions[{module, code}];
    if (slot) slot->defined = false;
    slot = fn;
    doc->interp().setGlobal(name, lisp_value::object(new ovhost::lisp::ExternalObj(fn)));
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}

OV_HOST_API int ovedRegFunc(OvFuncHandler handler, int code) noexcept {
  Document* doc = nullptr;
  LoadedModule* module = nullptr;
  if (!handler || !ovhost::definitionContext(doc, module)) return kStatusError;
  auto it = doc->functions.find({module, code});
  if (it == doc->functions.end()) return kStatusError;
  it->second->handler = handler;
  return kStatusNormal;
}

OV_HOST_API int ovedUndef(const WCHAR* name, int code) noexcept {
  Document* doc = nullptr;
  LoadedModule* module = nullptr;
  if (!name || !ovhost::definitionContext(doc, module)) return kStatusError;
  auto it = doc->functions.find({module, code});
  if (it == doc->functions.end()) return kStatusError;
  try {
    ovhost::lisp::Interp& interp = doc->interp();
    const lisp_value current = interp.global(name);
    // The symbol loses its value only while it still holds this definition.
    if (current.type() == ovhost::lisp::Type::External &&
        current.as<ovhost::lisp::ExternalObj>()->fn == it->second)
      interp.setGlobal(name, lisp_value());
  } catch (...) {
  }
  it->second->defined = false;
  doc->functions.erase(it);
  return kStatusNormal;
}

OV_HOST_API int lps_queueexpr(const WCHAR* expression) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h || !h->active || !expression) return kStatusError;
  try {
    h->active->queued.emplace_back(expression);
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}

OV_HOST_API resbuf* ovedGetArgs() noexcept {
  ovhost::CallFrame* call = ovhost::currentCall();
  return call ? call->args : nullptr;
}

OV_HOST_API int ovedRetStr(const WCHAR* text) noexcept {
  return ovhost::setResult([&](ovhost::lisp::Interp&) {
    return ovhost::lisp::makeString(text ? std::u16string_view(text) : std::u16string_view());
  });
}

OV_HOST_API int ovedRetStrN(const WCHAR* text, std::size_t length) noexcept {
  if (!text && length) return kStatusError;
  return ovhost::setResult(
      [&](ovhost::lisp::Interp&) { return ovhost::lisp::makeString(text, length); });
}

OV_HOST_API int ovedRetInt(std::int32_t value) noexcept {
  return ovhost::setResult([&](ovhost::lisp::Interp&) { return lisp_value::integer(value); });
}

OV_HOST_API int ovedRetReal(double value) noexcept {
  return ovhost::setResult([&](ovhost::lisp::Interp&) { return lisp_value::real(value); });
}

OV_HOST_API int ovedRetPoint(const double point[3]) noexcept {
  if (!point) return kStatusError;
  return ovhost::setResult([&](ovhost::lisp::Interp&) {
    ovhost::lisp::ListBuilder b;
    for (int k = 0; k < 3; ++k)
      b.add(lisp_value::real(point[k]));
    return b.take();
  });
}

OV_HOST_API int ovedRetT() noexcept {
  return ovhost::setResult([&](ovhost::lisp::Interp& interp) { return interp.t(); });
}

OV_HOST_API int ovedRetNil() noexcept {
  return ovhost::setResult([&](ovhost::lisp::Interp&) { return lisp_value(); });
}

OV_HOST_API int ovedRetVoid() noexcept {
  // No value to show: the dialect's "nothing" is nil as well.
  return ovedRetNil();
}

OV_HOST_API int ovedRetList(const resbuf* chain) noexcept {
  return ovhost::setResult(
      [&](ovhost::lisp::Interp& interp) { return ovhost::chainToList(interp, chain); });
}

OV_HOST_API int ovedRetListBegin() noexcept {
  const int status = ovhost::setResult([](ovhost::lisp::Interp&) { return lisp_value(); });
  if (status == kStatusNormal) ovhost::textList.call = ovhost::currentCall();
  return status;
}

OV_HOST_API int ovedRetListText(const WCHAR* text, std::size_t length) noexcept {
  ovhost::CallFrame* call = ovhost::currentCall();
  ovhost::TextList& list = ovhost::textList;
  if (!call || call != list.call || (!text && length)) return kStatusError;
  try {
    lisp_value cell = ovhost::lisp::cons(ovhost::lisp::makeString(text, length), lisp_value());
    auto* made = cell.as<ovhost::lisp::ConsObj>();
    if (list.last) {
      list.last->cdr = std::move(cell);
    } else {
      call->result = std::move(cell);
    }
    list.last = made;
    return kStatusNormal;
  } catch (...) {
    // Without memory the answer is the empty list, never a part of the names.
    call->result = lisp_value();
    list = ovhost::TextList{};
    return kStatusError;
  }
}

OV_HOST_API int ovedRetVal(const resbuf* value) noexcept {
  return ovhost::setResult(
      [&](ovhost::lisp::Interp& interp) { return ovhost::nodeToValue(interp, value); });
}
