// A document: its LISP environment, the expressions queued for it, its drawing's system
// variables, and the module functions defined in it.
#include "builtin_groups.h"
#include "host_state.h"
#include "lisp_resbuf.h"
#include "ovwin/text.h"
#include "user_break.h"

namespace ovhost {

namespace {

// LISP values of system variables, and back.
lisp::Value sysvarToLisp(const SysvarValue& v) {
  switch (v.kind) {
    case SysvarValue::Kind::Short:
      return lisp::Value::integer(v.integer);
    case SysvarValue::Kind::Real:
      return lisp::Value::real(v.real);
    case SysvarValue::Kind::Text:
      return lisp::makeString(v.text);
    case SysvarValue::Kind::Point: {
      lisp::ListBuilder b;
      // A point comes out as a list of reals, one for each coordinate, even where a coordinate is
      // a whole number.
      for (double c : v.point)
        b.add(lisp::Value::real(c));
      return b.take();
    }
  }
  return {};
}

// The kind follows the LISP value alone, since the variable's own type is not known here. On
// false, `out` may already hold some coordinates, so the caller must not use it.
bool lispToSysvar(const lisp::Value& v, SysvarValue& out) {
  switch (v.type()) {
    case lisp::Type::Int:
      out.kind = SysvarValue::Kind::Short;
      out.integer = v.asInt();
      return true;
    case lisp::Type::Real:
      out.kind = SysvarValue::Kind::Real;
      out.real = v.asReal();
      return true;
    case lisp::Type::Str:
      out.kind = SysvarValue::Kind::Text;
      out.text = lisp::stringOf(v).str();
      return true;
    case lisp::Type::Cons: {
      int k = 0;
      for (lisp::Value p = v; p.isCons(); p = p.cdr()) {
        // A fourth element or a non-number ends the attempt: (1 2 3 4) fails when k is 3, and (1)
        // fails below with k at 1. (1 2) passes and becomes 1, 2, 0.
        if (k == 3 || !p.car().isNumber()) return false;
        out.point[k++] = p.car().asNumber();
      }
      if (k < 2) return false;
      if (k == 2) out.point[2] = 0;
      out.kind = SysvarValue::Kind::Point;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// A null `drawing` gives the document a new empty one. `savedChanges_` reads `drawing_`, and
// members initialise in declaration order, so the class must declare `drawing_` first.
Document::Document(HostState& host, DocumentId id, std::u16string name,
                   std::unique_ptr<db::Drawing> drawing)
    : host_(host),
      id_(id),
      name_(std::move(name)),
      drawing_(drawing ? std::move(drawing) : std::make_unique<db::Drawing>()),
      savedChanges_(drawing_->changes()),
      interp_(std::make_unique<lisp::Interp>(*this)) {
  registerHostBuiltins(*interp_, host);
  registerWildcardBuiltins(*interp_);
  registerUnitBuiltins(*interp_);
  registerDesktopBuiltins(*interp_);
  registerEntityBuiltins(*interp_);
  registerSelectionBuiltins(*interp_);
  registerGeometryBuiltins(*interp_);
  registerSvgBuiltins(*interp_);
  registerInputBuiltins(*interp_);
  registerHelpBuiltins(*interp_);
  registerCommandBuiltins(*interp_, host);
  registerCheckBuiltins(*interp_);
  registerFunctionHelpBuiltins(*interp_);
  if (host.testMode) interp_->recordSourceLines(true);
}

void Document::setFile(std::string posixPath, std::u16string windowsPath, std::u16string name) {
  path_ = std::move(posixPath);
  windowsPath_ = std::move(windowsPath);
  name_ = std::move(name);
}

// This body runs before the members are destroyed, so the interpreter still exists while the
// functions are marked undefined and dropped. The mark reaches whoever else still holds one of
// these function objects.
Document::~Document() {
  for (auto& [key, fn] : functions)
    fn->defined = false;
  functions.clear();
}

void Document::removeDefinitionsOf(const LoadedModule* module) {
  for (auto it = functions.begin(); it != functions.end();) {
    if (it->first.first != module) {
      ++it;
      continue;
    }
    // The global is cleared only while it still holds this very function object. If a script has
    // since given the name another value, that value stays.
    const lisp::Value current = interp_->global(it->second->name());
    if (current.type() == lisp::Type::External && current.as<lisp::ExternalObj>()->fn == it->second)
      interp_->setGlobal(it->second->name(), lisp::Value());
    // The mark must come before the erase, which invalidates `it`; the erase then returns the next
    // entry to look at.
    it->second->defined = false;
    it = functions.erase(it);
  }
}

void Document::write(std::u16string_view text) {
  host_.print(text);
}

bool Document::getSysvar(std::u16string_view name, lisp::Value& value) {
  SysvarValue v;
  if (!readSysvar(host_, this, name, v)) return false;
  value = sysvarToLisp(v);
  return true;
}

std::u16string Document::setSysvar(std::u16string_view name, const lisp::Value& value) {
  SysvarValue v;
  if (!lispToSysvar(value, v)) return u"this kind of value cannot be set";
  return writeSysvar(host_, this, name, std::move(v));
}

void Document::beforeTopLevel(lisp::Interp& interp) {
  // Evaluating a queued expression can lead back here; the flag makes that inner call return at
  // once, so expressions run one after another and not nested.
  if (draining_) return;
  draining_ = true;
  while (!queued.empty()) {
    // The text leaves the queue before it runs, so an expression that queues another finds the
    // queue consistent, and the loop picks the new one up in the same pass.
    const std::u16string text = std::move(queued.front());
    queued.pop_front();
    interp.evalText(text, u"queued expression");
  }
  draining_ = false;
}

void Document::lispWillStart(std::u16string_view firstLine) {
  topLevelFormStarted();
  // Reactors get a null-terminated string, which a view does not promise, hence the copy.
  const std::u16string text(firstLine);
  host_.editor.notify([&](OvEditorReactor& r) { r.lispWillStart(text.c_str()); });
}

void Document::lispEnded() {
  topLevelFormEnded();
  host_.editor.notify([](OvEditorReactor& r) { r.lispEnded(); });
}

// Does the same bookkeeping as lispEnded(), so a cancelled form also closes what lispWillStart()
// began; only the notice to the reactors differs.
void Document::lispCancelled() {
  topLevelFormEnded();
  host_.editor.notify([](OvEditorReactor& r) { r.lispCancelled(); });
}

}  // namespace ovhost
