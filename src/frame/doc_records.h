// The module's record of each open document, kept in one module-wide list and found by the
// document that the host names active. The drag keeps its state here between the host's
// calls back into the module.
#pragma once

#include <cstdint>

namespace vext {

class VextDocVarsNode {
 public:
  explicit VextDocVarsNode(const void* doc) noexcept : document(doc) {}
  virtual ~VextDocVarsNode() = default;
  VextDocVarsNode(const VextDocVarsNode&) = delete;
  VextDocVarsNode& operator=(const VextDocVarsNode&) = delete;

  const void* document;  // compared only for equality
  VextDocVarsNode* next = nullptr;
};

class DocData : public VextDocVarsNode {
 public:
  explicit DocData(const void* doc) noexcept : VextDocVarsNode(doc) {}

  double basePoint[3] = {0, 0, 0};
  double rotationAxis[3] = {0, 0, 0};
  bool drawRubberBand = false;
  std::int32_t highlightRubberBand = 0;
};

class VextDocVarsList {
 public:
  VextDocVarsList() noexcept = default;
  virtual ~VextDocVarsList();
  VextDocVarsList(const VextDocVarsList&) = delete;
  VextDocVarsList& operator=(const VextDocVarsList&) = delete;

  // Puts the node at the head; the list owns it. A null node is ignored.
  virtual void add(VextDocVarsNode* node) noexcept;
  // Takes the node out wherever it stands and deletes it; a node not in the list is left.
  virtual void remove(VextDocVarsNode* node) noexcept;
  // The first node from the head whose document is doc, or null.
  virtual VextDocVarsNode* find(const void* doc) const noexcept;

  VextDocVarsNode* head() const noexcept { return head_; }

 private:
  VextDocVarsNode* head_ = nullptr;
};

// The one list of the module; its destructor deletes the records left when the process
// detaches the module.
extern VextDocVarsList documentRecords;

// The record of the document the host names active, or null.
DocData* activeDocumentRecord() noexcept;

}  // namespace vext
