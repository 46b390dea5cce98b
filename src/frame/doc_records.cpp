// The per-document list: a plain singly linked list that owns its nodes.
#include "frame/doc_records.h"

#include "ov/docman.h"

namespace vext {

VextDocVarsList documentRecords;

VextDocVarsList::~VextDocVarsList() {
  while (head_) {
    VextDocVarsNode* next = head_->next;
    delete head_;
    head_ = next;
  }
}

void VextDocVarsList::add(VextDocVarsNode* node) noexcept {
  if (!node) return;
  // A newer record for the same document hides an older one, since find starts at the head.
  node->next = head_;
  head_ = node;
}

void VextDocVarsList::remove(VextDocVarsNode* node) noexcept {
  if (!node) return;
  // link is the address of the pointer that leads to the current node, head_ or a next, so
  // unlinking the first node needs no special case.
  for (VextDocVarsNode** link = &head_; *link; link = &(*link)->next) {
    if (*link == node) {
      *link = node->next;
      delete node;
      return;
    }
  }
}

VextDocVarsNode* VextDocVarsList::find(const void* doc) const noexcept {
  for (VextDocVarsNode* n = head_; n; n = n->next) {
    if (n->document == doc) return n;
  }
  return nullptr;
}

DocData* activeDocumentRecord() noexcept {
  OvDocManager* manager = ovDocManagerPtr();
  const void* doc = manager ? manager->activeDocument() : nullptr;
  // The cast is unchecked, so every node in documentRecords must be a DocData; null stays null.
  return static_cast<DocData*>(documentRecords.find(doc));
}

}  // namespace vext
