// Owning holders of result-buffer chains: VextRbChain owns any chain, VextRbList a chain
// framed as a LISP list (list-begin, items, list-end). Both release their chain on every way
// out of the call that made them.
#pragma once

#include "ov/resbuf.h"

namespace vext {

class VextRbChain {
 public:
  VextRbChain() noexcept = default;
  explicit VextRbChain(resbuf* chain) noexcept : head_(chain) {}
  virtual ~VextRbChain();
  VextRbChain(const VextRbChain&) = delete;
  VextRbChain& operator=(const VextRbChain&) = delete;

  resbuf* head() const noexcept { return head_; }

 protected:
  resbuf* head_ = nullptr;
};

// A chain of text nodes built front to back in constant time per text, for a list of many
// names: the texts are collected here and handed to a VextRbList in one append.
class VextRbTextChain : public VextRbChain {
 public:
  // False (chain unchanged) when the node cannot be made.
  bool append(const WCHAR* text) noexcept;
  // Gives the chain away; the holder is empty afterwards.
  resbuf* release() noexcept;

 private:
  resbuf* tail_ = nullptr;
};

class VextRbList : public VextRbChain {
 public:
  // Makes the list-begin and list-end nodes; when either cannot be made the chain is absent.
  VextRbList() noexcept;
  ~VextRbList() override = default;

  // Takes over a chain of one or more nodes and inserts it before the list-end node. A chain
  // without markers gets it after its last node.
  void append(resbuf* chain) noexcept;
  // A text node holding a copy of the text; false (list unchanged) when none can be had.
  bool appendText(const WCHAR* text) noexcept;
  // A 3D point node; nothing is appended when it cannot be made.
  void appendPoint(const double point[3]) noexcept;
  // The node at position i (the list-begin node is 0), or null when the chain is shorter or
  // the node at i is the chain's last node.
  resbuf* elementAt(int i) const noexcept;
};

}  // namespace vext
