// Result-buffer chains: new nodes, release, and building a chain from typed values. Node
// texts are allocated with malloc so that a module and the host may free each other's;
// the nodes themselves come from a cache of freed ones, since a call that answers a curve's
// points makes one for each point.
#include <cstdlib>
#include <cstring>

#include "block_cache.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace {

using NodeBlocks = ovhost::lisp::BlockCache<sizeof(resbuf)>;

}  // namespace

// Nodes pass through here from creation to release: ovutNewRb takes a block from the cache and
// zeroes it, ovutBuildListV links such nodes into a chain and fills them from typed values, and
// ovutRelRb gives each one back. The zeroing matters to the others, since a fresh node has no
// successor and a null text until one is set.
OV_HOST_API resbuf* ovutNewRb(int type) noexcept {
  auto* node = static_cast<resbuf*>(NodeBlocks::take());
  if (!node) return nullptr;
  std::memset(static_cast<void*>(node), 0, sizeof(resbuf));
  node->type = static_cast<std::int16_t>(type);
  return node;
}

OV_HOST_API int ovutRelRb(resbuf* chain) noexcept {
  while (chain) {
    // The successor is read first, because the node belongs to the cache once it is given back.
    resbuf* next = chain->next;
    if (ovResTypeHoldsText(chain->type)) std::free(chain->value.text);
    NodeBlocks::give(chain);
    chain = next;
  }
  return kStatusNormal;
}

OV_HOST_API void orvn_free(void* text) noexcept {
  std::free(text);
}

OV_HOST_API WCHAR* ovutDupText(const WCHAR* text) noexcept {
  const std::size_t n = ovwin::wideLength(text);
  // Room for the terminator is always included, so an empty text still gets a block of its own and
  // null means only that memory ran out.
  auto* copy = static_cast<WCHAR*>(std::malloc((n + 1) * sizeof(WCHAR)));
  if (!copy) return nullptr;
  if (n) std::memcpy(copy, text, n * sizeof(WCHAR));
  copy[n] = 0;
  return copy;
}

namespace {

// Which value a type code takes in a build list.
enum class Needs { Nothing, Integer, Real, Text, Point, Name };

// The result codes are settled by the first switch and by the test for kResText; other codes go by
// their item kind. A code of no known kind needs nothing, so the builder takes the item after it
// as the next code.
Needs needsOf(int code) {
  switch (code) {
    case kResListBegin:
    case kResListEnd:
    case kResDottedPair:
    case kResNil:
    case kResT:
    case kResVoid:
    case kResNone:
      return Needs::Nothing;
    case kResShort:
    case kResLong:
      return Needs::Integer;
    case kResReal:
    case kResAngle:
    case kResOrient:
      return Needs::Real;
    case kResPoint2d:
    case kResPoint3d:
      return Needs::Point;
    case kResEntityName:
    case kResPickSet:
      return Needs::Name;
    default:
      break;
  }
  if (code == kResText) return Needs::Text;
  switch (ovItemKind(code)) {
    case OvItemKind::Text:
      return Needs::Text;
    case OvItemKind::Point:
      return Needs::Point;
    case OvItemKind::Real:
      return Needs::Real;
    case OvItemKind::Int16:
    case OvItemKind::Int32:
      return Needs::Integer;
    case OvItemKind::None:
      break;
  }
  return Needs::Nothing;
}

}  // namespace

// Items alternate between a code and, where needsOf asks for one, its value. For example
// kResShort, 5, kResT, 0 gives two nodes, as kResT takes no value. A leading 0 answers null just
// as a failure does, so null alone does not tell the two apart.
OV_HOST_API resbuf* ovutBuildListV(const OvBuildValue* items, std::size_t count) noexcept {
  resbuf* head = nullptr;
  resbuf** link = &head;
  std::size_t i = 0;
  while (i < count) {
    if (items[i].kind() != OvBuildValue::Kind::Integer) break;
    const int code = static_cast<int>(items[i].integer());
    ++i;
    // The 0 is the only successful way out, and items after it are ignored.
    if (code == 0) return head;
    resbuf* node = ovutNewRb(code);
    if (!node) break;
    *link = node;
    // The node joins the chain before its value is checked, so that a break further down releases
    // it with the rest.
    link = &node->next;
    const Needs needs = needsOf(code);
    if (needs == Needs::Nothing) continue;
    if (i >= count) break;
    const OvBuildValue& v = items[i++];
    bool ok = true;
    switch (needs) {
      case Needs::Integer:
        ok = v.kind() == OvBuildValue::Kind::Integer;
        if (code == kResLong || ovItemKind(code) == OvItemKind::Int32) {
          node->value.int32 = static_cast<std::int32_t>(v.integer());
        } else {
          node->value.int16 = static_cast<std::int16_t>(v.integer());
        }
        break;
      case Needs::Real:
        // An integer will do for a real: 3 is stored as 3.0.
        ok = v.kind() == OvBuildValue::Kind::Real || v.kind() == OvBuildValue::Kind::Integer;
        node->value.real =
            v.kind() == OvBuildValue::Kind::Real ? v.real() : static_cast<double>(v.integer());
        break;
      case Needs::Text:
        ok = v.kind() == OvBuildValue::Kind::Text;
        if (ok) {
          node->value.text = ovutDupText(v.text());
          ok = node->value.text != nullptr;
        }
        break;
      case Needs::Point:
        ok = v.kind() == OvBuildValue::Kind::Point && v.point();
        if (ok) {
          // Three coordinates are read even for a 2D code, so the caller's point must have all
          // three. With kResPoint2d, (1, 2, 5) becomes (1, 2, 0).
          for (int k = 0; k < 3; ++k)
            node->value.point[k] = v.point()[k];
          if (code == kResPoint2d) node->value.point[2] = 0;
        }
        break;
      case Needs::Name:
        ok = v.kind() == OvBuildValue::Kind::Name && v.name();
        if (ok) {
          // Both words are copied, so the node does not depend on the caller's name afterwards.
          node->value.name[0] = v.name()->words[0];
          node->value.name[1] = v.name()->words[1];
        }
        break;
      case Needs::Nothing:
        break;
    }
    if (!ok) break;
  }
  // A value that does not suit its code, no memory, or no final 0: nothing is answered.
  ovutRelRb(head);
  return nullptr;
}
