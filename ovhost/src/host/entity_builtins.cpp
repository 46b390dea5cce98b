// The LISP functions over the drawing of the calling document: entmake, entmakex, entget,
// entmod, entdel, entlast, entnext, and the dictionaries: namedobjdict, dictsearch, dictadd,
// dictremove. They answer nil for data they cannot use, as scripts expect, and raise an
// error only for arguments of the wrong type.
#include <algorithm>

#include "args.h"
#include "builtin_groups.h"
#include "drawing/entities.h"
#include "drawing/entity_lists.h"
#include "drawing/object_access.h"
#include "host_state.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

using lisp::Interp;
using lisp::Type;
using lisp::Value;

using lisp::arity;

db::Drawing& drawingOf(Interp& interp) {
  auto* doc = dynamic_cast<Document*>(&interp.host());
  if (!doc) interp.raise(u"no drawing is open");
  return doc->drawing();
}

// The object an entity name names in this drawing; null for one of no object here.
OvDbObject* objectArg(Interp& interp, db::Drawing& d, const Value& v) {
  if (v.type() != Type::Ename) interp.badArgument(u"lentityp", v);
  return d.find(db::idOfEname(v));
}

// The data of an object: a list that is not empty.
const Value& dataArg(Interp& interp, const Value& v) {
  if (!v.isCons()) interp.badArgument(u"listp", v);
  return v;
}

// Whether a module holds the object open, so that LISP must leave it alone meanwhile.
bool isOpen(const OvDbObject& o) {
  return o.isReadEnabled();
}

OvDbEntity* addEntity(Interp& interp, const Value& list) {
  db::Drawing& d = drawingOf(interp);
  std::u16string why;
  std::unique_ptr<OvDbEntity> e = db::entityFromList(dataArg(interp, list), why);
  if (!e) return nullptr;
  d.ensureLayer(e->layer());
  OvDbEntity* added = d.appendEntity(std::move(e));
  d.touch();
  return added;
}

Value entmake(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 1);
  return addEntity(interp, args[0]) ? args[0] : Value();
}

// Like entmake, but answers the new object's name, and also makes a dictionary or an
// extended record that belongs to no dictionary yet (for dictadd).
Value entmakex(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 1);
  const Value& list = dataArg(interp, args[0]);
  std::u16string type;
  for (Value p = list; p.isCons(); p = p.cdr()) {
    const Value& item = p.car();
    if (item.isCons() && item.car().type() == Type::Int && item.car().asInt() == 0 &&
        item.cdr().type() == Type::Str) {
      type = lisp::stringOf(item.cdr()).str();
    }
  }
  db::Drawing& d = drawingOf(interp);
  if (ovwin::equalNoCase(type, u"DICTIONARY")) {
    auto* dictionary = new OvDbDictionary();
    d.adopt(dictionary);
    d.touch();
    return db::enameValue(dictionary->objectId());
  }
  if (ovwin::equalNoCase(type, u"XRECORD")) {
    std::u16string why;
    resbuf* items = db::recordItemsFromList(list, why);
    if (!why.empty()) return Value();
    auto* record = new OvDbXrecord();
    OvDbObjectAccess::setData(*record, items);
    d.adopt(record);
    d.touch();
    return db::enameValue(record->objectId());
  }
  OvDbEntity* e = addEntity(interp, list);
  return e ? db::enameValue(e->objectId()) : Value();
}

Value entget(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 2);
  db::Drawing& d = drawingOf(interp);
  OvDbObject* o = objectArg(interp, d, args[0]);
  if (!o || o->isErased()) return Value();
  return db::objectList(*o);
}

Value entmod(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 1);
  const Value& list = dataArg(interp, args[0]);
  db::Drawing& d = drawingOf(interp);
  OvDbObjectId id;
  for (Value p = list; p.isCons(); p = p.cdr()) {
    const Value& item = p.car();
    if (item.isCons() && item.car().type() == Type::Int && item.car().asInt() == -1) {
      id = db::idOfEname(item.cdr());
    }
  }
  auto* e = dynamic_cast<OvDbEntity*>(d.find(id));
  if (!e || e->isErased() || isOpen(*e)) return Value();
  std::u16string why;
  if (!db::modifyEntity(*e, list, why)) return Value();
  d.ensureLayer(e->layer());
  d.touch();
  return list;
}

Value entdel(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 1, 1);
  db::Drawing& d = drawingOf(interp);
  auto* e = dynamic_cast<OvDbEntity*>(objectArg(interp, d, args[0]));
  if (!e || isOpen(*e)) return Value();
  // Deleting a deleted entity brings it back.
  OvDbObjectAccess::setErased(*e, !e->isErased());
  d.touch();
  return args[0];
}

Value entlast(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  const auto& entities = drawingOf(interp).entities();
  for (auto it = entities.rbegin(); it != entities.rend(); ++it) {
    if (!(*it)->isErased()) return db::enameValue((*it)->objectId());
  }
  return Value();
}

Value entnext(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 1);
  db::Drawing& d = drawingOf(interp);
  const auto& entities = d.entities();
  auto it = entities.begin();
  if (!args.empty()) {
    const OvDbObject* after = objectArg(interp, d, args[0]);
    if (!after) return Value();
    // Model space is in id order, as entities are only ever appended.
    it = std::upper_bound(
        entities.begin(), entities.end(), after->objectId().value,
        [](std::int64_t id, const OvDbEntity* e) { return id < e->objectId().value; });
  }
  for (; it != entities.end(); ++it) {
    if (!(*it)->isErased()) return db::enameValue((*it)->objectId());
  }
  return Value();
}

Value namedobjdict(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 0, 0);
  return db::enameValue(drawingOf(interp).namedObjectsDictionaryId());
}

OvDbDictionary* dictionaryArg(Interp& interp, db::Drawing& d, const Value& v) {
  OvDbObject* o = objectArg(interp, d, v);
  auto* dictionary = dynamic_cast<OvDbDictionary*>(o);
  return dictionary && !dictionary->isErased() ? dictionary : nullptr;
}

// The dictionary and entry name of (dictsearch dict name) and (dictremove dict name), and
// the entry's object id: null when there is no such dictionary or entry.
OvDbObjectId entryArgs(Interp& interp, std::span<const Value> args, db::Drawing& d,
                       OvDbDictionary*& dictionary) {
  dictionary = dictionaryArg(interp, d, args[0]);
  const std::u16string name = lisp::stringArg(interp, args[1]).str();
  OvDbObjectId id;
  if (!dictionary || dictionary->getAt(name.c_str(), id) != kOvOk) return OvDbObjectId();
  return id;
}

Value dictsearch(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 2, 3);
  db::Drawing& d = drawingOf(interp);
  OvDbDictionary* dictionary = nullptr;
  OvDbObject* o = d.find(entryArgs(interp, args, d, dictionary));
  return o ? db::objectList(*o) : Value();
}

// Runs a change of a dictionary with it open for write, as any change of an object is.
template <class F>
OvStatus withWriteOpen(OvDbDictionary& dictionary, F&& change) {
  OvStatus s = db::openObject(dictionary, kOvForWrite, false);
  if (s != kOvOk) return s;
  s = change();
  dictionary.close();
  return s;
}

Value dictadd(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 3, 3);
  db::Drawing& d = drawingOf(interp);
  OvDbDictionary* dictionary = dictionaryArg(interp, d, args[0]);
  const std::u16string name = lisp::stringArg(interp, args[1]).str();
  OvDbObject* object = objectArg(interp, d, args[2]);
  if (!dictionary || !object || name.empty() || dictionary->has(name.c_str())) return Value();
  const OvStatus s = withWriteOpen(*dictionary, [&] {
    OvDbObjectId id;
    return dictionary->setAt(name.c_str(), object, id);
  });
  return s == kOvOk ? args[2] : Value();
}

Value dictremove(Interp& interp, std::span<const Value> args, void*) {
  arity(interp, args, 2, 2);
  db::Drawing& d = drawingOf(interp);
  OvDbDictionary* dictionary = nullptr;
  const OvDbObjectId id = entryArgs(interp, args, d, dictionary);
  if (id.isNull()) return Value();
  const std::u16string name = lisp::stringOf(args[1]).str();
  const OvStatus s = withWriteOpen(*dictionary, [&] { return dictionary->remove(name.c_str()); });
  return s == kOvOk ? db::enameValue(id) : Value();
}

}  // namespace

void registerEntityBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"entmake", entmake);
  interp.defineSubr(u"entmakex", entmakex);
  interp.defineSubr(u"entget", entget);
  interp.defineSubr(u"entmod", entmod);
  interp.defineSubr(u"entdel", entdel);
  interp.defineSubr(u"entlast", entlast);
  interp.defineSubr(u"entnext", entnext);
  interp.defineSubr(u"namedobjdict", namedobjdict);
  interp.defineSubr(u"dictsearch", dictsearch);
  interp.defineSubr(u"dictadd", dictadd);
  interp.defineSubr(u"dictremove", dictremove);
}

}  // namespace ovhost
