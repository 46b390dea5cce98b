// Reading a call's argument chain position by position, as every handler does.
#pragma once

#include <cstdint>
#include <string_view>

#include "ov/resbuf.h"

namespace vext {

class ArgCursor {
 public:
  explicit ArgCursor(const resbuf* first) noexcept : node_(first) {}

  const resbuf* current() const noexcept { return node_; }
  bool atEnd() const noexcept { return node_ == nullptr; }
  // The current node's type code, 0 when the chain has ended.
  int type() const noexcept { return node_ ? node_->type : 0; }
  bool is(int t) const noexcept { return node_ && node_->type == t; }
  void advance() noexcept {
    if (node_) node_ = node_->next;
  }

  // Takes the current node when it is a text; its text may be null or empty.
  bool takeText(const WCHAR*& text) noexcept {
    if (!is(kResText)) return false;
    text = node_->value.text;
    advance();
    return true;
  }
  // The same with the text's length, which the host records in the nodes it makes.
  bool takeText(std::u16string_view& text) noexcept {
    if (!is(kResText)) return false;
    text = node_->value.text ? std::u16string_view(node_->value.text, ovResTextLength(node_))
                             : std::u16string_view(u"", 0);
    advance();
    return true;
  }
  // Takes the current node when it is a kResShort, widened with its sign.
  bool takeShort(std::int32_t& value) noexcept {
    if (!is(kResShort)) return false;
    value = node_->value.int16;
    advance();
    return true;
  }
  // Takes an optional switch: on when present and not nil; absent leaves the cursor.
  bool takeSwitch() noexcept {
    if (!node_) return false;
    const bool on = node_->type != kResNil;
    advance();
    return on;
  }

 private:
  const resbuf* node_;
};

// A node that carries a text with at least one character.
inline bool hasText(const resbuf* rb) noexcept {
  return rb && rb->type == kResText && rb->value.text && rb->value.text[0];
}

inline bool isTextWithText(const WCHAR* text) noexcept {
  return text && text[0];
}

}  // namespace vext
