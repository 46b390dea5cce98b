// Association lists of drawing objects. A list is read into a new entity of its kind, which
// is checked whole before anything of the drawing changes.
#include "drawing/entity_lists.h"

#include <cmath>
#include <vector>

#include "drawing/entities.h"
#include "drawing/object_access.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace ovhost::db {

using lisp::Type;
using lisp::Value;

namespace {

using Pairs = std::vector<std::pair<int, Value>>;

// The value becomes the cdr as it stands, so a point list gives (10 1.0 2.0 3.0) and a single
// number gives (40 . 5.0). toPairs takes the same cdr apart again.
Value pair(int code, Value v) {
  return lisp::cons(Value::integer(code), std::move(v));
}

// For polyline vertices, which hold no Z of their own; the shared height goes out once as group
// 38.
Value point2Value(double x, double y) {
  lisp::ListBuilder b;
  b.add(Value::real(x));
  b.add(Value::real(y));
  return b.take();
}

Value text(std::u16string_view t) {
  return lisp::makeString(std::u16string(t));
}

// Splits the list into codes and values without judging either. The value is the item's whole cdr,
// so (10 1.0 2.0) yields code 10 with the list (1.0 2.0). Order and repeated codes are kept, since
// vertices, knots and control points rely on both. A nil list gives no pairs and succeeds; on
// failure out may already hold the items before the bad one.
bool toPairs(const Value& list, Pairs& out, std::u16string& why) {
  Value p = list;
  for (; p.isCons(); p = p.cdr()) {
    const Value& item = p.car();
    if (!item.isCons() || item.car().type() != Type::Int) {
      why = u"each item must be a (group-code . value) pair";
      return false;
    }
    out.emplace_back(item.car().asInt(), item.cdr());
  }
  // The loop stops at the first tail that is not a cons; unless that is nil, the list was dotted
  // and its last value would be lost silently.
  if (!p.isNil()) {
    why = u"the data must be a proper list";
    return false;
  }
  return true;
}

bool finite(double v) {
  return std::isfinite(v);
}

// Infinities and NaN are refused here, so the range checks in the apply functions need not deal
// with them in values read from a list. On failure out keeps its value, which holds for asInt and
// asText too.
bool asReal(const Value& v, double& out) {
  if (!v.isNumber() || !finite(v.asNumber())) return false;
  out = v.asNumber();
  return true;
}

// A list of two or three finite numbers; a missing Z is 0.
bool asPoint(const Value& v, OvGePoint3d& out) {
  double c[3] = {0, 0, 0};
  int k = 0;
  Value p = v;
  for (; p.isCons(); p = p.cdr()) {
    // The count is tested before c[k] is touched, so a fourth number fails instead of writing past
    // the array. (1 2) gives (1, 2, 0), while (1) and (1 2 3 4) both fail. The result is assigned
    // only after the whole list has been read.
    if (k == 3 || !asReal(p.car(), c[k])) return false;
    ++k;
  }
  if (!p.isNil() || k < 2) return false;
  out = OvGePoint3d(c[0], c[1], c[2]);
  return true;
}

bool asInt(const Value& v, int& out) {
  if (v.type() != Type::Int) return false;
  out = v.asInt();
  return true;
}

bool asText(const Value& v, std::u16string& out) {
  if (v.type() != Type::Str) return false;
  out = lisp::stringOf(v).str();
  return true;
}

std::u16string codeText(int code) {
  return ovwin::fromUtf8(std::to_string(code));
}

// The result is false in every case, so a caller can set the reason and fail in one return
// statement.
bool badValue(int code, std::u16string& why) {
  why = u"the value of group " + codeText(code) + u" is not of its kind";
  return false;
}

bool has(const Pairs& pairs, int code) {
  for (const auto& p : pairs) {
    if (p.first == code) return true;
  }
  return false;
}

// Stops at the first missing code in the order given: with {10, 40} and a list that only has group
// 10, why names group 40. Only presence is tested here; the apply functions test the values.
bool requireCodes(const Pairs& pairs, std::initializer_list<int> codes, std::u16string& why) {
  for (int code : codes) {
    if (!has(pairs, code)) {
      why = u"group " + codeText(code) + u" is missing";
      return false;
    }
  }
  return true;
}

// The values each kind reads from its pairs; existing values stay where no pair names them.

bool apply(Line& e, const Pairs& pairs, std::u16string& why) {
  // Codes a kind does not read are skipped without an error, which lets a list from objectList
  // come back with its -1, 5 and count groups. If a code that holds one value is repeated, the
  // last pair wins.
  for (const auto& [code, v] : pairs) {
    if (code == 10 && !asPoint(v, e.start)) return badValue(code, why);
    if (code == 11 && !asPoint(v, e.end)) return badValue(code, why);
  }
  return true;
}

bool apply(Circle& e, const Pairs& pairs, std::u16string& why) {
  for (const auto& [code, v] : pairs) {
    if (code == 10 && !asPoint(v, e.center)) return badValue(code, why);
    if (code == 40 && !asReal(v, e.radius)) return badValue(code, why);
  }
  // Tested after the loop and whether or not group 40 was given, so the radius is judged in its
  // final state.
  if (!(e.radius > 0)) return why = u"the radius must be above 0", false;
  return true;
}

bool apply(Arc& e, const Pairs& pairs, std::u16string& why) {
  for (const auto& [code, v] : pairs) {
    if (code == 10 && !asPoint(v, e.center)) return badValue(code, why);
    if (code == 40 && !asReal(v, e.radius)) return badValue(code, why);
    // Both angles are taken as given: beyond being finite, neither their range nor their order is
    // checked.
    if (code == 50 && !asReal(v, e.startAngle)) return badValue(code, why);
    if (code == 51 && !asReal(v, e.endAngle)) return badValue(code, why);
  }
  if (!(e.radius > 0)) return why = u"the radius must be above 0", false;
  return true;
}

bool apply(Polyline& e, const Pairs& pairs, std::u16string& why) {
  // Found out before the loop because a 42 may come before the first 10, and its meaning depends
  // on whether the list brings a new set of vertices.
  const bool newVertices = has(pairs, 10);
  std::vector<PolylineVertex> vertices;
  for (const auto& [code, v] : pairs) {
    if (code == 38 && !asReal(v, e.elevation)) return badValue(code, why);
    if (code == 70) {
      int flags = 0;
      if (!asInt(v, flags)) return badValue(code, why);
      // Only bit 1 is read and the other bits are dropped: 129 closes the polyline just as 1 does,
      // and 128 opens it.
      e.closed = (flags & 1) != 0;
    }
    if (code == 10) {
      OvGePoint3d p;
      if (!asPoint(v, p)) return badValue(code, why);
      // The Z of the point is dropped, as the height of all vertices is the elevation. The bulge
      // starts at 0, so a vertex with no 42 after it has none.
      vertices.push_back({p.x, p.y, 0});
    }
    if (code == 42) {
      double bulge = 0;
      if (!asReal(v, bulge)) return badValue(code, why);
      // A bulge belongs to the latest vertex read: (10 0 0) (42 . 1.0) (10 5 0) gives the first
      // vertex bulge 1 and the second 0. Without any group 10 the number is checked for its kind
      // but not stored.
      if (newVertices) {
        if (vertices.empty()) return why = u"a bulge (42) must follow its vertex (10)", false;
        vertices.back().bulge = bulge;
      }
    }
  }
  // Vertices are replaced as a whole set or not at all; the new ones are not merged with the old
  // ones.
  if (newVertices) e.vertices = std::move(vertices);
  if (e.vertices.empty()) return why = u"a polyline needs a vertex (10)", false;
  return true;
}

bool apply(Ellipse& e, const Pairs& pairs, std::u16string& why) {
  for (const auto& [code, v] : pairs) {
    OvGePoint3d axis;
    if (code == 10 && !asPoint(v, e.center)) return badValue(code, why);
    if (code == 11) {
      if (!asPoint(v, axis)) return badValue(code, why);
      // Group 11 is a vector here, not a place on the drawing as for a line, so it moves along
      // with the center without being changed.
      e.majorAxis = OvGeVector3d(axis.x, axis.y, axis.z);
    }
    if (code == 40 && !asReal(v, e.ratio)) return badValue(code, why);
    if (code == 41 && !asReal(v, e.startParam)) return badValue(code, why);
    if (code == 42 && !asReal(v, e.endParam)) return badValue(code, why);
  }
  if (!(e.ratio > 0 && e.ratio <= 1))
    return why = u"the ratio must be above 0 and at most 1", false;
  const OvGeVector3d& a = e.majorAxis;
  // Compares the squared length, which spares a square root and is 0 for a zero axis.
  if (!(a.x * a.x + a.y * a.y + a.z * a.z > 0)) return why = u"the major axis must not be 0", false;
  return true;
}

bool apply(Spline& e, const Pairs& pairs, std::u16string& why) {
  // Repeated groups collect here in list order, separately from the entity, so that old and new
  // values do not mix within one array.
  std::vector<double> knots;
  std::vector<double> weights;
  std::vector<OvGePoint3d> control;
  std::vector<OvGePoint3d> fit;
  for (const auto& [code, v] : pairs) {
    int flags = 0;
    double r = 0;
    OvGePoint3d p;
    switch (code) {
      case 70:
        if (!asInt(v, flags)) return badValue(code, why);
        // The three flags share one number: 5 is 1 + 4, so closed and rational are set and
        // periodic is cleared. A group 70 always sets all three.
        e.closed = (flags & 1) != 0;
        e.periodic = (flags & 2) != 0;
        e.rational = (flags & 4) != 0;
        break;
      case 71:
        if (!asInt(v, e.degree)) return badValue(code, why);
        break;
      case 40:
        if (!asReal(v, r)) return badValue(code, why);
        knots.push_back(r);
        break;
      case 41:
        if (!asReal(v, r)) return badValue(code, why);
        weights.push_back(r);
        break;
      case 10:
        if (!asPoint(v, p)) return badValue(code, why);
        control.push_back(p);
        break;
      case 11:
        if (!asPoint(v, p)) return badValue(code, why);
        fit.push_back(p);
        break;
      default:
        break;
    }
  }
  // Each array is replaced only if its group appears, so a list with new knots alone keeps the
  // control points. A changed number of control points therefore needs matching knots in the same
  // list.
  if (has(pairs, 40)) e.knots = std::move(knots);
  if (has(pairs, 41)) e.weights = std::move(weights);
  if (has(pairs, 10)) e.controlPoints = std::move(control);
  if (has(pairs, 11)) e.fitPoints = std::move(fit);
  // Can only be judged once everything is in place, since the degree may come after the arrays. By
  // the rule in the message, 4 control points of degree 3 need 4 + 3 + 1 = 8 knots.
  if (!e.consistent()) {
    why =
        u"the knots (40) must be one more than the control points (10) and the degree (71) "
        u"together, in order, with no weight (41) or a positive one per control point";
    return false;
  }
  return true;
}

bool apply(PointEntity& e, const Pairs& pairs, std::u16string& why) {
  for (const auto& [code, v] : pairs) {
    if (code == 10 && !asPoint(v, e.position)) return badValue(code, why);
  }
  return true;
}

bool apply(Text& e, const Pairs& pairs, std::u16string& why) {
  for (const auto& [code, v] : pairs) {
    if (code == 10 && !asPoint(v, e.position)) return badValue(code, why);
    if (code == 40 && !asReal(v, e.height)) return badValue(code, why);
    if (code == 50 && !asReal(v, e.rotation)) return badValue(code, why);
    if (code == 1 && !asText(v, e.text)) return badValue(code, why);
    // An empty style name is refused, whereas an empty text (group 1) passes.
    if (code == 7 && (!asText(v, e.style) || e.style.empty())) return badValue(code, why);
  }
  // A height of 0 is accepted; only negative ones fail.
  if (e.height < 0) return why = u"the height must not be negative", false;
  return true;
}

// Applies the pairs to an entity of any kind, the common groups (8 layer, 62 colour)
// included. Foreign entities take only those.
bool applyAll(OvDbEntity& e, const Pairs& pairs, std::u16string& why) {
  // Values are written into the entity as they are read, so a failure can leave it half changed.
  // The callers here therefore pass a new or scratch entity that they drop on failure, not one of
  // the drawing.
  for (const auto& [code, v] : pairs) {
    if (code == 8) {
      std::u16string layer;
      if (!asText(v, layer) || !validLayerName(layer)) return badValue(code, why);
      OvDbObjectAccess::setLayer(e, std::move(layer));
    }
    if (code == 62) {
      int color = 0;
      if (!asInt(v, color) || !validColor(color)) return badValue(code, why);
      OvDbObjectAccess::setColor(e, color);
    }
  }
  // The type of x picks the overload of apply. A new kind needs a line here as well as its own
  // branch in copyEntity and entityGroups; without one its geometry groups are ignored and the
  // call still succeeds.
  if (auto* x = kindOf<Line>(&e)) return apply(*x, pairs, why);
  if (auto* x = kindOf<Circle>(&e)) return apply(*x, pairs, why);
  if (auto* x = kindOf<Arc>(&e)) return apply(*x, pairs, why);
  if (auto* x = kindOf<Polyline>(&e)) return apply(*x, pairs, why);
  if (auto* x = kindOf<Ellipse>(&e)) return apply(*x, pairs, why);
  if (auto* x = kindOf<Spline>(&e)) return apply(*x, pairs, why);
  if (auto* x = kindOf<PointEntity>(&e)) return apply(*x, pairs, why);
  if (auto* x = kindOf<Text>(&e)) return apply(*x, pairs, why);
  return true;
}

// Copies the geometry (and layer and colour) of one entity into another of the same kind.
void copyEntity(const OvDbEntity& from, OvDbEntity& to) {
  OvDbObjectAccess::setLayer(to, from.layer());
  OvDbObjectAccess::setColor(to, from.colorIndex());
  if (auto* f = kindOf<Line>(&from)) {
    // The cast is unchecked: to must be of the same kind as from. modifyEntity ensures this by
    // making its scratch entity from the type name of the original. Fields are assigned one by
    // one, so a field added to a kind must be added here too, or modifyEntity would lose changes
    // to it.
    auto& t = static_cast<Line&>(to);
    t.start = f->start;
    t.end = f->end;
  } else if (auto* f = kindOf<Circle>(&from)) {
    auto& t = static_cast<Circle&>(to);
    t.center = f->center;
    t.radius = f->radius;
  } else if (auto* f = kindOf<Arc>(&from)) {
    auto& t = static_cast<Arc&>(to);
    t.center = f->center;
    t.radius = f->radius;
    t.startAngle = f->startAngle;
    t.endAngle = f->endAngle;
  } else if (auto* f = kindOf<Polyline>(&from)) {
    auto& t = static_cast<Polyline&>(to);
    t.vertices = f->vertices;
    t.closed = f->closed;
    t.elevation = f->elevation;
  } else if (auto* f = kindOf<Ellipse>(&from)) {
    auto& t = static_cast<Ellipse&>(to);
    t.center = f->center;
    t.majorAxis = f->majorAxis;
    t.ratio = f->ratio;
    t.startParam = f->startParam;
    t.endParam = f->endParam;
  } else if (auto* f = kindOf<Spline>(&from)) {
    auto& t = static_cast<Spline&>(to);
    t.degree = f->degree;
    t.closed = f->closed;
    t.periodic = f->periodic;
    t.rational = f->rational;
    t.knots = f->knots;
    t.weights = f->weights;
    t.controlPoints = f->controlPoints;
    t.fitPoints = f->fitPoints;
  } else if (auto* f = kindOf<PointEntity>(&from)) {
    static_cast<PointEntity&>(to).position = f->position;
  } else if (auto* f = kindOf<Text>(&from)) {
    auto& t = static_cast<Text&>(to);
    t.position = f->position;
    t.height = f->height;
    t.rotation = f->rotation;
    t.text = f->text;
    t.style = f->style;
  }
}

// Writes the groups in the form that the apply functions read, common ones first. An entity of
// none of the kinds below gets just its layer and colour.
void entityGroups(const OvDbEntity& e, lisp::ListBuilder& b) {
  b.add(pair(8, text(e.layer())));
  b.add(pair(62, Value::integer(e.colorIndex())));
  if (auto* x = kindOf<Line>(&e)) {
    b.add(pair(10, pointValue(x->start)));
    b.add(pair(11, pointValue(x->end)));
  } else if (auto* x = kindOf<Circle>(&e)) {
    b.add(pair(10, pointValue(x->center)));
    b.add(pair(40, Value::real(x->radius)));
  } else if (auto* x = kindOf<Arc>(&e)) {
    b.add(pair(10, pointValue(x->center)));
    b.add(pair(40, Value::real(x->radius)));
    b.add(pair(50, Value::real(x->startAngle)));
    b.add(pair(51, Value::real(x->endAngle)));
  } else if (auto* x = kindOf<Polyline>(&e)) {
    // The count is for readers of the list only; apply does not read it and takes the number of
    // vertices from the 10 groups.
    b.add(pair(90, Value::integer(static_cast<std::int32_t>(x->vertices.size()))));
    b.add(pair(70, Value::integer(x->closed ? 1 : 0)));
    b.add(pair(38, Value::real(x->elevation)));
    // Each bulge directly follows its vertex, which is the order apply needs to assign it when the
    // list is read back.
    for (const PolylineVertex& v : x->vertices) {
      b.add(pair(10, point2Value(v.x, v.y)));
      b.add(pair(42, Value::real(v.bulge)));
    }
  } else if (auto* x = kindOf<Ellipse>(&e)) {
    b.add(pair(10, pointValue(x->center)));
    b.add(pair(11, pointValue(OvGePoint3d(x->majorAxis.x, x->majorAxis.y, x->majorAxis.z))));
    b.add(pair(40, Value::real(x->ratio)));
    b.add(pair(41, Value::real(x->startParam)));
    b.add(pair(42, Value::real(x->endParam)));
  } else if (auto* x = kindOf<Spline>(&e)) {
    const int flags = (x->closed ? 1 : 0) | (x->periodic ? 2 : 0) | (x->rational ? 4 : 0);
    b.add(pair(70, Value::integer(flags)));
    b.add(pair(71, Value::integer(x->degree)));
    // Groups 72 to 74 tell a reader how many knots, control points and fit points follow. Like 90
    // for a polyline, they are ignored when the list is read.
    b.add(pair(72, Value::integer(static_cast<std::int32_t>(x->knots.size()))));
    b.add(pair(73, Value::integer(static_cast<std::int32_t>(x->controlPoints.size()))));
    b.add(pair(74, Value::integer(static_cast<std::int32_t>(x->fitPoints.size()))));
    for (double k : x->knots)
      b.add(pair(40, Value::real(k)));
    for (double w : x->weights)
      b.add(pair(41, Value::real(w)));
    for (const OvGePoint3d& p : x->controlPoints)
      b.add(pair(10, pointValue(p)));
    for (const OvGePoint3d& p : x->fitPoints)
      b.add(pair(11, pointValue(p)));
  } else if (auto* x = kindOf<PointEntity>(&e)) {
    b.add(pair(10, pointValue(x->position)));
  } else if (auto* x = kindOf<Text>(&e)) {
    b.add(pair(10, pointValue(x->position)));
    b.add(pair(40, Value::real(x->height)));
    b.add(pair(1, text(x->text)));
    b.add(pair(50, Value::real(x->rotation)));
    b.add(pair(7, text(x->style)));
  }
}

// The group code decides which member of the item's value is meaningful, so ovItemKind must be
// asked before any is read. A code without a kind gives a default Value.
Value itemValue(const resbuf& n) {
  switch (ovItemKind(n.type)) {
    case OvItemKind::Text:
      return text(ovwin::wideView(n.value.text));
    case OvItemKind::Point:
      return pointValue(OvGePoint3d(n.value.point[0], n.value.point[1], n.value.point[2]));
    case OvItemKind::Real:
      return Value::real(n.value.real);
    case OvItemKind::Int16:
      return Value::integer(n.value.int16);
    case OvItemKind::Int32:
      return Value::integer(n.value.int32);
    case OvItemKind::None:
      break;
  }
  return Value();
}

}  // namespace

Value pointValue(const OvGePoint3d& p) {
  lisp::ListBuilder b;
  b.add(Value::real(p.x));
  b.add(Value::real(p.y));
  b.add(Value::real(p.z));
  return b.take();
}

// The id travels in the name's first word, where idOfEname reads it back.
Value enameValue(OvDbObjectId id) {
  return Value::object(new lisp::NameObj(Type::Ename, id.value, 0));
}

// A value that is not an entity name gives a default id. Nothing here checks that the id still
// belongs to an object, so that is left to the caller.
OvDbObjectId idOfEname(const Value& v) noexcept {
  if (v.type() != Type::Ename) return OvDbObjectId();
  return OvDbObjectId(v.as<lisp::NameObj>()->words[0]);
}

// Starts with the name, and for the kinds known here goes on with type and handle before their own
// data. An object matching no branch yields a list with the -1 pair alone.
Value objectList(const OvDbObject& object) {
  lisp::ListBuilder b;
  b.add(pair(-1, enameValue(object.objectId())));
  const std::u16string handle = handleText(handleOf(object));
  if (auto* e = dynamic_cast<const OvDbEntity*>(&object)) {
    b.add(pair(0, text(e->typeName())));
    b.add(pair(5, text(handle)));
    entityGroups(*e, b);
  } else if (auto* d = dynamic_cast<const OvDbDictionary*>(&object)) {
    b.add(pair(0, text(u"DICTIONARY")));
    b.add(pair(5, text(handle)));
    // Each entry gives two pairs, the name (3) and then its object (350), so a reader has to match
    // them by their order.
    for (OvDbDictionaryIterator it(*d); !it.done(); it.next()) {
      b.add(pair(3, text(ovwin::wideView(it.name()))));
      b.add(pair(350, enameValue(it.objectId())));
    }
  } else if (auto* x = dynamic_cast<const OvDbXrecord*>(&object)) {
    b.add(pair(0, text(u"XRECORD")));
    b.add(pair(5, text(handle)));
    // The items come out in chain order under their own codes. The chain stays with the record and
    // is only read here.
    for (const resbuf* n = OvDbObjectAccess::data(*x); n; n = n->next)
      b.add(pair(n->type, itemValue(*n)));
  } else if (auto* f = kindOf<ForeignObject>(&object)) {
    b.add(pair(0, text(f->type)));
    b.add(pair(5, text(handle)));
  }
  return b.take();
}

// Makes an entity that is not yet part of any drawing and hands it to the caller. Null means
// failure, with the reason in why. The steps run from the list's shape to its type, the required
// groups and last the values.
std::unique_ptr<OvDbEntity> entityFromList(const Value& list, std::u16string& why) {
  Pairs pairs;
  if (!toPairs(list, pairs, why)) return nullptr;
  std::u16string type;
  for (const auto& [code, v] : pairs) {
    if (code == 0 && !asText(v, type)) return badValue(code, why), nullptr;
  }
  // An empty string as type is treated like a missing group 0.
  if (type.empty()) return why = u"group 0 (the entity's type) is missing", nullptr;
  std::unique_ptr<OvDbEntity> e = makeEntity(type);
  if (!e) return why = u"entities of type " + type + u" cannot be made", nullptr;
  // The kind is taken from the entity that was made, not from the list's text, so the comparisons
  // below do not depend on how the caller spelled the type.
  const char16_t* t = e->typeName();
  const std::u16string_view kind(t);
  bool ok = true;
  // Needed only when making an entity: apply keeps existing values where no pair names them, so
  // without this check a line lacking group 11 would silently keep its default end. Optional
  // groups, such as a spline's degree (71), are left at the defaults.
  if (kind == u"LINE") ok = requireCodes(pairs, {10, 11}, why);
  if (kind == u"CIRCLE") ok = requireCodes(pairs, {10, 40}, why);
  if (kind == u"ARC") ok = requireCodes(pairs, {10, 40, 50, 51}, why);
  if (kind == u"POLYLINE") ok = requireCodes(pairs, {10}, why);
  if (kind == u"ELLIPSE") ok = requireCodes(pairs, {10, 11, 40}, why);
  if (kind == u"SPLINE") ok = requireCodes(pairs, {40, 10}, why);
  if (kind == u"POINT") ok = requireCodes(pairs, {10}, why);
  if (kind == u"TEXT") ok = requireCodes(pairs, {10, 40, 1}, why);
  if (!ok || !applyAll(*e, pairs, why)) return nullptr;
  return e;
}

// Changes the entity fully or not at all. Pairs are applied to a scratch copy, and the entity is
// written only after every check has passed. For a circle of radius 5 the list ((40 . -1.0)) fails
// on the copy, and the circle keeps its 5.
bool modifyEntity(OvDbEntity& entity, const Value& list, std::u16string& why) {
  Pairs pairs;
  if (!toPairs(list, pairs, why)) return false;
  for (const auto& [code, v] : pairs) {
    std::u16string type;
    // A group 0 that repeats the entity's own type, in any letter case, is allowed, so a list
    // obtained from objectList can be edited and passed back whole.
    if (code == 0 && (!asText(v, type) || !ovwin::equalNoCase(type, entity.typeName()))) {
      why = u"an entity's type cannot be changed";
      return false;
    }
  }
  std::unique_ptr<OvDbEntity> scratch = makeEntity(entity.typeName());
  if (!scratch) {
    // A foreign entity: only its layer and colour can change.
    ForeignEntity copy(entity.typeName());
    // The current values go in first, so that a list naming just one of the two leaves the other
    // as it was.
    OvDbObjectAccess::setLayer(copy, entity.layer());
    OvDbObjectAccess::setColor(copy, entity.colorIndex());
    if (!applyAll(copy, pairs, why)) return false;
    OvDbObjectAccess::setLayer(entity, copy.layer());
    OvDbObjectAccess::setColor(entity, copy.colorIndex());
    return true;
  }
  // The scratch entity must begin with the current values, because the list may name only a few
  // groups and the final checks look at the whole entity.
  copyEntity(entity, *scratch);
  if (!applyAll(*scratch, pairs, why)) return false;
  copyEntity(*scratch, entity);
  return true;
}

// Builds a chain in list order that the caller then owns. Null has two meanings: a failure, which
// sets why, or a list with nothing to store, which leaves why untouched.
resbuf* recordItemsFromList(const Value& list, std::u16string& why) {
  Pairs pairs;
  if (!toPairs(list, pairs, why)) return nullptr;
  resbuf* head = nullptr;
  // Points at the slot the next item goes into, first head and then the next field of the last
  // item, so the first item needs no special case.
  resbuf** link = &head;
  for (const auto& [code, v] : pairs) {
    // These codes are passed over, not refused; -1, 0 and 5 are the ones objectList puts before a
    // record's own items. An item under any of the five therefore does not reach the chain.
    if (code == -1 || code == 0 || code == 5 || code == 100 || code == 330) continue;
    const OvItemKind kind = ovItemKind(code);
    // Nothing is allocated for a code without a kind, so a null n has two causes, which the
    // message below tells apart by kind.
    resbuf* n = kind == OvItemKind::None ? nullptr : ovutNewRb(code);
    if (!n) {
      ovutRelRb(head);
      why = kind == OvItemKind::None ? u"group " + codeText(code) + u" cannot be held in a record"
                                     : u"insufficient memory";
      return nullptr;
    }
    *link = n;
    // The item joins the chain before its value is converted, so if the conversion fails,
    // releasing head frees this item together with the earlier ones.
    link = &n->next;
    bool ok = true;
    std::u16string t;
    OvGePoint3d p;
    int i = 0;
    switch (kind) {
      case OvItemKind::Text:
        ok = asText(v, t);
        // Set even if the value is not a text, with t then empty, so the item's pointer has been
        // assigned before a failure releases the chain.
        n->value.text = ovutDupText(t.c_str());
        ok = ok && n->value.text;
        break;
      case OvItemKind::Point:
        ok = asPoint(v, p);
        n->value.point[0] = p.x;
        n->value.point[1] = p.y;
        n->value.point[2] = p.z;
        break;
      case OvItemKind::Real:
        ok = asReal(v, n->value.real);
        break;
      case OvItemKind::Int16:
        // The range is tested on the full int, because the cast below would turn 32768 into
        // -32768. The cast runs in either case, but an item out of range is released with the
        // chain.
        ok = asInt(v, i) && i >= -32768 && i <= 32767;
        n->value.int16 = static_cast<std::int16_t>(i);
        break;
      case OvItemKind::Int32:
        ok = asInt(v, i);
        n->value.int32 = i;
        break;
      case OvItemKind::None:
        ok = false;
        break;
    }
    if (!ok) {
      ovutRelRb(head);
      badValue(code, why);
      return nullptr;
    }
  }
  return head;
}

}  // namespace ovhost::db
