// Values cross between the interpreter and modules only as result-buffer chains.
#include "lisp_resbuf.h"

#include <new>
#include <vector>

#include "ov/ovut.h"

namespace ovhost {

using lisp::Type;
using lisp::Value;

namespace {

resbuf* newNode(int type) {
  resbuf* node = ovutNewRb(type);
  if (!node) throw std::bad_alloc();
  return node;
}

// A list of two or three numbers, which travels as a point.
bool isPointList(const Value& v, int& count) {
  count = 0;
  for (Value p = v; !p.isNil(); p = p.cdr()) {
    if (!p.isCons() || !p.car().isNumber() || ++count > 3) return false;
  }
  return count == 2 || count == 3;
}

void append(resbuf**& link, resbuf* node) {
  *link = node;
  link = &node->next;
}

// One value as the nodes it becomes, appended at *link (which moves on).
void appendValueNodes(const Value& v, resbuf**& link) {
  switch (v.type()) {
    case Type::Nil:
      append(link, newNode(kResNil));
      return;
    case Type::Int: {
      const std::int32_t i = v.asInt();
      if (i >= -32768 && i <= 32767) {
        resbuf* n = newNode(kResShort);
        n->value.int16 = static_cast<std::int16_t>(i);
        append(link, n);
      } else {
        resbuf* n = newNode(kResLong);
        n->value.int32 = i;
        append(link, n);
      }
      return;
    }
    case Type::Real: {
      resbuf* n = newNode(kResReal);
      n->value.real = v.asReal();
      append(link, n);
      return;
    }
    case Type::Str: {
      resbuf* n = newNode(kResText);
      append(link, n);
      n->value.text = ovutDupText(lisp::stringOf(v).c_str());
      if (!n->value.text) throw std::bad_alloc();
      return;
    }
    case Type::Sym:
      append(link, newNode(v.asSymbol()->name == u"T" ? kResT : kResNone));
      return;
    case Type::Cons: {
      int count = 0;
      if (isPointList(v, count)) {
        resbuf* n = newNode(count == 2 ? kResPoint2d : kResPoint3d);
        int k = 0;
        for (Value p = v; p.isCons(); p = p.cdr())
          n->value.point[k++] = p.car().asNumber();
        append(link, n);
        return;
      }
      append(link, newNode(kResListBegin));
      Value p = v;
      for (; p.isCons(); p = p.cdr())
        appendValueNodes(p.car(), link);
      if (!p.isNil()) {
        append(link, newNode(kResDottedPair));
        appendValueNodes(p, link);
      }
      append(link, newNode(kResListEnd));
      return;
    }
    case Type::Ename:
    case Type::PickSet: {
      resbuf* n = newNode(v.type() == Type::Ename ? kResEntityName : kResPickSet);
      const auto* name = v.as<lisp::NameObj>();
      n->value.name[0] = name->words[0];
      n->value.name[1] = name->words[1];
      append(link, n);
      return;
    }
    default:
      append(link, newNode(kResNone));
      return;
  }
}

}  // namespace

resbuf* argumentsToChain(std::span<const Value> args) {
  resbuf* head = nullptr;
  resbuf** link = &head;
  try {
    for (const Value& v : args)
      appendValueNodes(v, link);
  } catch (...) {
    ovutRelRb(head);
    throw;
  }
  return head;
}

namespace {

Value pointValue(const resbuf* n) {
  lisp::ListBuilder b;
  b.add(Value::real(n->value.point[0]));
  b.add(Value::real(n->value.point[1]));
  if (n->type != kResPoint2d) b.add(Value::real(n->value.point[2]));
  return b.take();
}

// Reads one value at *node and moves past it; a list-begin reads up to its list-end.
Value readValue(lisp::Interp& interp, const resbuf*& node);

Value atomValue(lisp::Interp& interp, const resbuf* n) {
  switch (n->type) {
    case kResShort:
      return Value::integer(n->value.int16);
    case kResLong:
      return Value::integer(n->value.int32);
    case kResReal:
    case kResAngle:
    case kResOrient:
      return Value::real(n->value.real);
    case kResText:
      return lisp::makeString(n->value.text ? std::u16string(n->value.text) : std::u16string());
    case kResPoint2d:
    case kResPoint3d:
      return pointValue(n);
    case kResT:
      return interp.t();
    case kResEntityName:
    case kResPickSet:
      return Value::object(
          new lisp::NameObj(n->type == kResEntityName ? Type::Ename : Type::PickSet,
                            n->value.name[0], n->value.name[1]));
    default:
      break;
  }
  if (n->type >= 0 && n->type < 5000) {
    // A drawing-data item: (code . value), the value read by the code's kind.
    Value item;
    switch (ovItemKind(n->type)) {
      case OvItemKind::Text:
        item = lisp::makeString(n->value.text ? std::u16string(n->value.text) : std::u16string());
        break;
      case OvItemKind::Point:
        item = pointValue(n);
        break;
      case OvItemKind::Real:
        item = Value::real(n->value.real);
        break;
      case OvItemKind::Int32:
        item = Value::integer(n->value.int32);
        break;
      case OvItemKind::Int16:
      case OvItemKind::None:
        item = Value::integer(n->value.int16);
        break;
    }
    return lisp::cons(Value::integer(n->type), std::move(item));
  }
  return Value();
}

// Reads the items of a list until its list-end (or the chain's end). The list grows at its
// last cell, so a long chain (a curve's points) is read in one pass.
Value readItems(lisp::Interp& interp, const resbuf*& node, bool untilEnd) {
  Value list;
  lisp::ConsObj* last = nullptr;
  Value tail;
  while (node) {
    if (node->type == kResListEnd) {
      node = node->next;
      if (untilEnd) break;
      continue;  // an unmatched list-end is skipped
    }
    if (node->type == kResDottedPair) {
      node = node->next;
      if (node && node->type != kResListEnd) tail = readValue(interp, node);
      continue;
    }
    if (node->type == kResVoid || node->type == kResNone) {
      node = node->next;
      continue;
    }
    Value cell = lisp::cons(readValue(interp, node), Value());
    lisp::ConsObj* raw = cell.as<lisp::ConsObj>();
    if (last) {
      last->cdr = std::move(cell);
    } else {
      list = std::move(cell);
    }
    last = raw;
  }
  if (!last) return tail;
  last->cdr = std::move(tail);
  return list;
}

Value readValue(lisp::Interp& interp, const resbuf*& node) {
  const resbuf* n = node;
  node = node->next;
  if (n->type == kResListBegin) return readItems(interp, node, true);
  return atomValue(interp, n);
}

}  // namespace

Value chainToList(lisp::Interp& interp, const resbuf* chain) {
  if (!chain) return Value();
  if (chain->type == kResListBegin) {
    // One framed list that is the whole chain is that list.
    int depth = 0;
    const resbuf* n = chain;
    const resbuf* last = nullptr;
    for (; n; n = n->next) {
      if (n->type == kResListBegin) ++depth;
      if (n->type == kResListEnd && --depth == 0) {
        last = n;
        break;
      }
    }
    if (last && !last->next) {
      const resbuf* inside = chain->next;
      return readItems(interp, inside, true);
    }
  }
  const resbuf* node = chain;
  return readItems(interp, node, false);
}

Value nodeToValue(lisp::Interp& interp, const resbuf* node) {
  if (!node) return Value();
  return readValue(interp, node);
}

}  // namespace ovhost
