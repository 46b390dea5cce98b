// Values cross between the interpreter and modules only as result-buffer chains. Lists
// nest on explicit stacks, not on the C++ stack.
#include "lisp_resbuf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "host_state.h"
#include "ov/ovut.h"

namespace ovhost {

using lisp::Type;
using lisp::Value;

ArgumentStore::~ArgumentStore() {
  while (heap_) {
    HeapBlock* previous = heap_->previous;
    std::free(heap_);
    heap_ = previous;
  }
}

void* ArgumentStore::allocate(std::size_t bytes) {
  constexpr std::size_t kAlign = alignof(std::max_align_t);
  constexpr std::size_t kBlock = 64 * 1024;
  if (bytes > SIZE_MAX - kBlock) throw std::bad_alloc();
  const std::size_t rounded = (bytes + kAlign - 1) / kAlign * kAlign;
  if (rounded > left_) {
    if (rounded > kBlock / 2) return heapBlock(rounded);  // a long text has a block of its own
    free_ = static_cast<unsigned char*>(heapBlock(kBlock));
    left_ = kBlock;
  }
  void* p = free_;
  free_ += rounded;
  left_ -= rounded;
  return p;
}

void* ArgumentStore::heapBlock(std::size_t bytes) {
  constexpr std::size_t kHeader = (sizeof(HeapBlock) + alignof(std::max_align_t) - 1) /
                                  alignof(std::max_align_t) * alignof(std::max_align_t);
  auto* block = static_cast<HeapBlock*>(std::malloc(kHeader + bytes));
  if (!block) throw std::bad_alloc();
  block->previous = heap_;
  heap_ = block;
  return reinterpret_cast<unsigned char*>(block) + kHeader;
}

namespace {

// Where the nodes of a chain come from: a call's store, or ovutNewRb and malloc.
class NodeSource {
 public:
  explicit NodeSource(ArgumentStore* store) noexcept : store_(store) {}

  resbuf* node(int type) {
    resbuf* n = store_ ? new (store_->allocate(sizeof(resbuf))) resbuf{} : ovutNewRb(type);
    if (!n) throw std::bad_alloc();
    n->type = static_cast<std::int16_t>(type);
    return n;
  }
  WCHAR* text(std::size_t length) {
    if (length > SIZE_MAX / sizeof(WCHAR) - 1) throw std::bad_alloc();
    const std::size_t bytes = (length + 1) * sizeof(WCHAR);
    void* p = store_ ? store_->allocate(bytes) : std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return static_cast<WCHAR*>(p);
  }

 private:
  ArgumentStore* store_;
};

// A list of two or three numbers, which travels as a point.
bool isPointList(const Value& v, int& count) {
  count = 0;
  for (const Value* p = &v; !p->isNil(); p = &p->cdr()) {
    if (!p->isCons() || !p->car().isNumber() || ++count > 3) return false;
  }
  return count == 2 || count == 3;
}

class ChainWriter {
 public:
  explicit ChainWriter(NodeSource& source) noexcept : source_(source) {}

  resbuf* head() const noexcept { return head_; }

  // One value as the nodes it becomes. A list that is no point opens a frame; the frames'
  // remaining elements wait on a stack.
  void value(const Value& v) {
    if (!v.isCons()) return atom(v);
    int count = 0;
    if (isPointList(v, count)) return point(v, count);
    std::vector<const Value*> rests;  // per open list: the elements still to write
    append(kResListBegin);
    const Value* p = &v;
    for (;;) {
      if (p->isCons()) {
        const Value& item = p->car();
        p = &p->cdr();
        if (item.isCons() && !isPointList(item, count)) {
          rests.push_back(p);
          append(kResListBegin);
          p = &item;
        } else if (item.isCons()) {
          point(item, count);
        } else {
          atom(item);
        }
        continue;
      }
      if (!p->isNil()) {  // a dotted tail: always an atom, as it is no cons
        append(kResDottedPair);
        atom(*p);
      }
      append(kResListEnd);
      if (rests.empty()) return;
      p = rests.back();
      rests.pop_back();
    }
  }

 private:
  resbuf* append(int type) {
    resbuf* n = source_.node(type);
    *link_ = n;
    link_ = &n->next;
    return n;
  }

  void point(const Value& v, int count) {
    resbuf* n = append(count == 2 ? kResPoint2d : kResPoint3d);
    int k = 0;
    for (const Value* p = &v; p->isCons(); p = &p->cdr())
      n->value.point[k++] = p->car().asNumber();
  }

  void atom(const Value& v) {
    switch (v.type()) {
      case Type::Nil:
        append(kResNil);
        return;
      case Type::Int: {
        const std::int32_t i = v.asInt();
        if (i >= -32768 && i <= 32767) {
          append(kResShort)->value.int16 = static_cast<std::int16_t>(i);
        } else {
          append(kResLong)->value.int32 = i;
        }
        return;
      }
      case Type::Real:
        append(kResReal)->value.real = v.asReal();
        return;
      case Type::Str: {
        // The module sees the text up to its first NUL, as a terminated text; its length is
        // known here, so the copy needs no measuring and the module need not measure.
        resbuf* n = append(kResText);
        const auto* s = v.as<lisp::StrObj>();
        const std::size_t length = s->terminatedLength();
        WCHAR* text = source_.text(length);
        if (length) std::memcpy(text, s->text.data(), length * sizeof(WCHAR));
        text[length] = 0;
        n->value.text = text;
        if (length < UINT32_MAX) n->textLengthPlusOne = static_cast<std::uint32_t>(length + 1);
        return;
      }
      case Type::Sym:
        append(v.asSymbol()->name == u"T" ? kResT : kResNone);
        return;
      case Type::Ename:
      case Type::PickSet: {
        resbuf* n = append(v.type() == Type::Ename ? kResEntityName : kResPickSet);
        const auto* name = v.as<lisp::NameObj>();
        n->value.name[0] = name->words[0];
        n->value.name[1] = name->words[1];
        return;
      }
      default:
        append(kResNone);
        return;
    }
  }

  NodeSource& source_;
  resbuf* head_ = nullptr;
  resbuf** link_ = &head_;
};

resbuf* makeChain(std::span<const Value> args, ArgumentStore* store) {
  NodeSource source(store);
  ChainWriter writer(source);
  try {
    for (const Value& v : args)
      writer.value(v);
  } catch (...) {
    if (!store) ovutRelRb(writer.head());
    throw;
  }
  return writer.head();
}

}  // namespace

resbuf* argumentsToChain(std::span<const Value> args, ArgumentStore& store) {
  return makeChain(args, &store);
}

resbuf* argumentsToChain(std::span<const Value> args) {
  return makeChain(args, nullptr);
}

namespace {

// Built from its end, as a curve's points make many of them.
Value pointValue(const resbuf* n) {
  Value rest;
  if (n->type != kResPoint2d) rest = lisp::cons(Value::real(n->value.point[2]), Value());
  rest = lisp::cons(Value::real(n->value.point[1]), std::move(rest));
  return lisp::cons(Value::real(n->value.point[0]), std::move(rest));
}

Value textValue(const resbuf* n) {
  return lisp::makeString(n->value.text ? std::u16string(n->value.text) : std::u16string());
}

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
      return textValue(n);
    case kResPoint2d:
    case kResPoint3d:
      return pointValue(n);
    case kResT:
      return interp.t();
    case kResEntityName:
      return Value::object(new lisp::NameObj(Type::Ename, n->value.name[0], n->value.name[1]));
    case kResPickSet:
      // The value holds the set as every other value naming it does.
      if (HostState* h = hostState())
        return selectionSetValue(*h, n->value.name[0], n->value.name[1]);
      return Value::object(new lisp::PickSetObj(n->value.name[0], n->value.name[1], nullptr));
    default:
      break;
  }
  if (n->type >= 0 && n->type < 5000) {
    // A drawing-data item: (code . value), the value read by the code's kind.
    Value item;
    switch (ovItemKind(n->type)) {
      case OvItemKind::Text:
        item = textValue(n);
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

// Reads values from node on: the items of the list being read, each a node's value or a
// whole framed list, up to its list-end; a kResDottedPair makes the one value after it the
// list's tail; kResVoid and kResNone carry nothing. With untilEnd the outermost list ends at
// its list-end (node is left after it); without, an unmatched list-end is skipped and
// reading goes on to the chain's end. A list cut short by the chain's end is closed there.
class ChainReader {
 public:
  explicit ChainReader(lisp::Interp& interp) noexcept : interp_(interp) {}

  Value items(const resbuf*& node, bool untilEnd) {
    levels_.clear();
    levels_.emplace_back();
    while (node) {
      const resbuf* n = node;
      node = node->next;
      switch (n->type) {
        case kResListEnd:
          if (levels_.size() > 1) {
            close();
          } else if (untilEnd) {
            return finish();
          }
          continue;
        case kResDottedPair:
          if (node && node->type != kResListEnd) {
            const resbuf* tail = node;
            node = node->next;
            one(tail, true);
          }
          continue;
        case kResVoid:
        case kResNone:
          continue;
        default:
          one(n, false);
      }
    }
    while (levels_.size() > 1)
      close();
    return finish();
  }

 private:
  // A list being read grows at its last cell, so a long chain (a curve's points) is read
  // in one pass without a second copy of its items.
  struct Level {
    Value head;
    lisp::ConsObj* last = nullptr;
    Value tail;
    bool toTail = false;  // the finished list is its parent's tail, not an item
  };

  // One value at n: a list-begin opens a level, anything else is an atom.
  void one(const resbuf* n, bool asTail) {
    if (n->type == kResListBegin) {
      levels_.emplace_back();
      levels_.back().toTail = asTail;
      return;
    }
    deliver(atomValue(interp_, n), asTail);
  }

  void deliver(Value v, bool asTail) {
    Level& level = levels_.back();
    if (asTail) {
      level.tail = std::move(v);
      return;
    }
    Value cell = lisp::cons(std::move(v), Value());
    lisp::ConsObj* raw = cell.as<lisp::ConsObj>();
    if (level.last) {
      level.last->cdr = std::move(cell);
    } else {
      level.head = std::move(cell);
    }
    level.last = raw;
  }

  Value build(Level& level) {
    if (!level.last) return std::move(level.tail);
    level.last->cdr = std::move(level.tail);
    return std::move(level.head);
  }

  void close() {
    Level done = std::move(levels_.back());
    levels_.pop_back();
    deliver(build(done), done.toTail);
  }

  Value finish() { return build(levels_.front()); }

  lisp::Interp& interp_;
  std::vector<Level> levels_;
};

}  // namespace

Value chainToList(lisp::Interp& interp, const resbuf* chain) {
  if (!chain) return Value();
  ChainReader reader(interp);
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
      return reader.items(inside, true);
    }
  }
  const resbuf* node = chain;
  return reader.items(node, false);
}

Value nodeToValue(lisp::Interp& interp, const resbuf* node) {
  if (!node) return Value();
  if (node->type != kResListBegin) return atomValue(interp, node);
  const resbuf* inside = node->next;
  return ChainReader(interp).items(inside, true);
}

}  // namespace ovhost
