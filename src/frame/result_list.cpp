// Chains are short-lived and built once per call, so appending walks the chain.
#include "frame/result_list.h"

#include "ov/ovut.h"

namespace vext {

namespace {

// A text node holding a copy of the text, freed with the chain; null when none can be had.
resbuf* newTextNode(const WCHAR* text) noexcept {
  resbuf* node = ovutNewRb(kResText);
  if (!node) return nullptr;
  node->value.text = ovutDupText(text ? text : u"");
  if (!node->value.text) {
    ovutRelRb(node);
    return nullptr;
  }
  return node;
}

}  // namespace

VextRbChain::~VextRbChain() {
  if (head_) ovutRelRb(head_);
}

bool VextRbTextChain::append(const WCHAR* text) noexcept {
  resbuf* node = newTextNode(text);
  if (!node) return false;
  if (tail_) {
    tail_->next = node;
  } else {
    head_ = node;
  }
  tail_ = node;
  return true;
}

resbuf* VextRbTextChain::release() noexcept {
  resbuf* chain = head_;
  head_ = tail_ = nullptr;
  return chain;
}

VextRbList::VextRbList() noexcept {
  resbuf* begin = ovutNewRb(kResListBegin);
  resbuf* end = ovutNewRb(kResListEnd);
  if (!begin || !end) {
    // Release whichever node was made; the list starts without markers.
    if (begin) ovutRelRb(begin);
    if (end) ovutRelRb(end);
    return;
  }
  begin->next = end;
  head_ = begin;
}

void VextRbList::append(resbuf* chain) noexcept {
  if (!chain) return;
  resbuf* insertedLast = chain;
  while (insertedLast->next)
    insertedLast = insertedLast->next;
  if (!head_) {
    head_ = chain;
    return;
  }
  resbuf* last = head_;
  resbuf* beforeLast = nullptr;
  while (last->next) {
    beforeLast = last;
    last = last->next;
  }
  if (last->type != kResListEnd) {
    // No list-end node: the items go after the last node, in their order.
    last->next = chain;
  } else if (beforeLast) {
    insertedLast->next = last;
    beforeLast->next = chain;
  } else {
    // A lone list-end node.
    insertedLast->next = head_;
    head_ = chain;
  }
}

bool VextRbList::appendText(const WCHAR* text) noexcept {
  resbuf* node = newTextNode(text);
  if (!node) return false;
  append(node);
  return true;
}

void VextRbList::appendPoint(const double point[3]) noexcept {
  resbuf* node = ovutNewRb(kResPoint3d);
  if (!node) return;
  for (int k = 0; k < 3; ++k)
    node->value.point[k] = point[k];
  append(node);
}

resbuf* VextRbList::elementAt(int i) const noexcept {
  if (i < 0) return nullptr;
  resbuf* node = head_;
  for (int k = 0; node && k < i; ++k)
    node = node->next;
  if (!node || !node->next) return nullptr;
  return node;
}

}  // namespace vext
