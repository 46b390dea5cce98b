// Selection sets and their LISP functions: ssget (every entity, "X", with a filter on type,
// layer and colour; the previous set, "P"), ssadd, ssdel, sslength, ssname, ssmemb;
// ovedSSClearPrevious; and ovhost:selection-sets, their count. A set's name carries its
// number and its document's id, so that a name from one document never reaches into another.
#include "selection_sets.h"

#include <algorithm>
#include <climits>

#include "builtin_groups.h"
#include "drawing/entity_lists.h"
#include "host_state.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

using lisp::Interp;
using lisp::Type;
using lisp::Value;

// Set numbers are unique in the process, so a stale name never finds a newer set.
std::int64_t nextNumber = 1;

void arity(Interp& interp, std::span<const Value> args, std::size_t least, std::size_t most) {
  if (args.size() < least) interp.raise(u"too few arguments");
  if (args.size() > most) interp.raise(u"too many arguments");
}

Document& documentOf(Interp& interp) {
  auto* doc = dynamic_cast<Document*>(&interp.host());
  if (!doc) interp.raise(u"no drawing is open");
  return *doc;
}

Value setValue(Document& doc, SelectionSets::Made made) {
  return Value::object(new lisp::PickSetObj(made.number, doc.id(), std::move(made.hold)));
}

std::vector<OvDbObjectId>& setArg(Interp& interp, Document& doc, const Value& v) {
  if (v.type() != Type::PickSet) interp.badArgument(u"lselsetp", v);
  const auto* name = v.as<lisp::NameObj>();
  std::vector<OvDbObjectId>* members =
      name->words[1] == doc.id() ? doc.selections.find(name->words[0]) : nullptr;
  if (!members) interp.raise(u"bad argument value: a selection set of another document");
  return *members;
}

OvDbObjectId entityArg(Interp& interp, Document& doc, const Value& v) {
  if (v.type() != Type::Ename) interp.badArgument(u"lentityp", v);
  const OvDbObjectId id = db::idOfEname(v);
  if (!dynamic_cast<OvDbEntity*>(doc.drawing().find(id)))
    interp.raise(u"bad argument value: not an entity of this drawing");
  return id;
}

bool wildcard(const WCHAR* text, const std::u16string& pattern) {
  return ovutWcMatchEx(text, pattern.c_str(), true) == kStatusNormal;
}

// The filter's tests, one per (code . value) pair; every one must pass.
struct Filter {
  std::vector<std::u16string> types;
  std::vector<std::u16string> layers;
  std::vector<int> colors;

  bool accepts(const OvDbEntity& e) const {
    for (const auto& t : types) {
      if (!wildcard(e.typeName(), t)) return false;
    }
    for (const auto& l : layers) {
      if (!wildcard(e.layer(), l)) return false;
    }
    for (int c : colors) {
      if (e.colorIndex() != c) return false;
    }
    return true;
  }
};

Filter filterArg(Interp& interp, const Value& list) {
  if (!list.isList()) interp.badArgument(u"listp", list);
  Filter f;
  for (Value p = list; p.isCons(); p = p.cdr()) {
    const Value& pair = p.car();
    if (!pair.isCons() || pair.car().type() != Type::Int) interp.badArgument(u"consp", pair);
    const int code = pair.car().asInt();
    const Value& value = pair.cdr();
    if ((code == 0 || code == 8) && value.type() == Type::Str) {
      (code == 0 ? f.types : f.layers).push_back(lisp::stringOf(value));
    } else if (code == 62 && value.type() == Type::Int) {
      f.colors.push_back(value.asInt());
    } else {
      interp.raise(
          u"ssget: the filter can test the type (0 . text), the layer (8 . text) and the "
          u"colour (62 . integer) only");
    }
  }
  return f;
}

// (ssget "X" [filter]) every entity that passes the filter; (ssget "P") the previous set.
// Without a mode a user would pick the entities; nobody picks here, so the answer is nil,
// as when a user selects nothing.
Value ssget(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 2);
  Document& doc = documentOf(interp);
  if (args.empty() || args[0].type() != Type::Str) {
    if (!args.empty()) filterArg(interp, args.back());
    return Value();
  }
  const std::u16string& mode = lisp::stringOf(args[0]);
  std::vector<OvDbObjectId> members;
  if (ovwin::equalNoCase(mode, u"X") || ovwin::equalNoCase(mode, u"_X")) {
    const Filter f = args.size() > 1 ? filterArg(interp, args[1]) : Filter();
    for (const OvDbEntity* e : doc.drawing().entities()) {
      if (!e->isErased() && f.accepts(*e)) members.push_back(e->objectId());
    }
  } else if (ovwin::equalNoCase(mode, u"P") || ovwin::equalNoCase(mode, u"_P")) {
    arity(interp, args, 1, 1);
    if (const auto* previous = doc.selections.find(doc.selections.previous())) {
      for (const OvDbObjectId id : *previous) {
        const OvDbObject* o = doc.drawing().find(id);
        if (o && !o->isErased()) members.push_back(id);
      }
    }
  } else {
    interp.raise(
        u"ssget: the modes are \"X\" (every entity, with a filter) and \"P\" (the "
        u"previous set)");
  }
  if (members.empty()) return Value();
  SelectionSets::Made made = doc.selections.create(std::move(members));
  doc.selections.setPrevious(made.number);
  return setValue(doc, std::move(made));
}

// (ssadd) a new empty set; (ssadd ename) a new set of it; (ssadd ename ss) adds it to ss.
Value ssadd(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 2);
  Document& doc = documentOf(interp);
  if (args.empty()) return setValue(doc, doc.selections.create());
  const OvDbObjectId id = entityArg(interp, doc, args[0]);
  if (args.size() == 1) return setValue(doc, doc.selections.create({id}));
  std::vector<OvDbObjectId>& members = setArg(interp, doc, args[1]);
  if (std::find(members.begin(), members.end(), id) == members.end()) members.push_back(id);
  return args[1];
}

Value ssdel(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 2, 2);
  Document& doc = documentOf(interp);
  if (args[0].type() != Type::Ename) interp.badArgument(u"lentityp", args[0]);
  std::vector<OvDbObjectId>& members = setArg(interp, doc, args[1]);
  const auto it = std::find(members.begin(), members.end(), db::idOfEname(args[0]));
  if (it == members.end()) return Value();
  members.erase(it);
  return args[1];
}

Value sslength(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 1);
  return Value::integer(
      static_cast<std::int32_t>(setArg(interp, documentOf(interp), args[0]).size()));
}

// (ssname ss index): the member at a position from 0 (an integer or a real); nil past
// the end or before the start.
Value ssname(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 2, 2);
  const std::vector<OvDbObjectId>& members = setArg(interp, documentOf(interp), args[0]);
  if (!args[1].isNumber()) interp.badArgument(u"numberp", args[1]);
  const double index = args[1].asNumber();
  if (!(index >= 0) || index >= static_cast<double>(members.size())) return Value();
  return db::enameValue(members[static_cast<std::size_t>(index)]);
}

Value ssmemb(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 2, 2);
  Document& doc = documentOf(interp);
  if (args[0].type() != Type::Ename) interp.badArgument(u"lentityp", args[0]);
  const std::vector<OvDbObjectId>& members = setArg(interp, doc, args[1]);
  const bool in =
      std::find(members.begin(), members.end(), db::idOfEname(args[0])) != members.end();
  return in ? args[0] : Value();
}

// (ovhost:selection-sets): how many sets the document holds, the previous set included; a
// script sees with it that the sets it dropped are gone.
Value selectionSetCount(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  return Value::integer(static_cast<std::int32_t>(documentOf(interp).selections.size()));
}

}  // namespace

struct SelectionSets::Table {
  struct Set {
    std::vector<OvDbObjectId> members;
    std::weak_ptr<const void> hold;  // expired while the set is being freed
  };
  std::unordered_map<std::int64_t, Set> sets;
};

// The shared hold on one set: freeing it frees the set, unless the document (and so the
// table) went first.
struct SelectionSets::Hold {
  Hold(std::weak_ptr<Table> t, std::int64_t n) noexcept : table(std::move(t)), number(n) {}
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  std::weak_ptr<Table> table;
  std::int64_t number;
  ~Hold() {
    if (const std::shared_ptr<Table> t = table.lock()) t->sets.erase(number);
  }
};

SelectionSets::SelectionSets() : table_(std::make_shared<Table>()) {}

SelectionSets::~SelectionSets() {
  // The previous set's hold goes first, while the table it frees from is still there.
  previousHold_.reset();
}

SelectionSets::Made SelectionSets::create(std::vector<OvDbObjectId> members) {
  const std::int64_t number = nextNumber++;
  auto hold = std::make_shared<const Hold>(table_, number);
  table_->sets.emplace(number, Table::Set{std::move(members), hold});
  return {number, std::move(hold)};
}

std::shared_ptr<const void> SelectionSets::hold(std::int64_t number) const {
  const auto it = table_->sets.find(number);
  return it == table_->sets.end() ? nullptr : it->second.hold.lock();
}

std::vector<OvDbObjectId>* SelectionSets::find(std::int64_t number) noexcept {
  const auto it = table_->sets.find(number);
  return it == table_->sets.end() ? nullptr : &it->second.members;
}

std::size_t SelectionSets::size() const noexcept {
  return table_->sets.size();
}

void SelectionSets::setPrevious(std::int64_t number) {
  // The new hold is taken before the old one goes: the old previous set may be this one.
  std::shared_ptr<const void> held = hold(number);
  previous_ = held ? number : 0;
  previousHold_ = std::move(held);
}

void SelectionSets::clearPrevious() noexcept {
  previous_ = 0;
  previousHold_.reset();
}

lisp::Value selectionSetValue(HostState& host, std::int64_t number, std::int64_t document) {
  Document* doc = nullptr;
  if (document >= INT_MIN && document <= INT_MAX)
    doc = host.find(static_cast<DocumentId>(document));
  return Value::object(
      new lisp::PickSetObj(number, document, doc ? doc->selections.hold(number) : nullptr));
}

const std::vector<OvDbObjectId>* selectionSetMembers(HostState& host, const OvName& name) {
  Document* doc = host.active;
  if (!doc || name.words[1] != doc->id()) return nullptr;
  return doc->selections.find(name.words[0]);
}

void registerSelectionBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"ssget", ssget);
  interp.defineSubr(u"ssadd", ssadd);
  interp.defineSubr(u"ssdel", ssdel);
  interp.defineSubr(u"sslength", sslength);
  interp.defineSubr(u"ssname", ssname);
  interp.defineSubr(u"ssmemb", ssmemb);
  interp.defineSubr(u"ovhost:selection-sets", selectionSetCount);
}

}  // namespace ovhost

OV_HOST_API int ovedSSClearPrevious() noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h || !h->active) return kStatusError;
  h->active->selections.clearPrevious();
  return kStatusNormal;
}
