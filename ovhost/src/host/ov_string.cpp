// OvString, the host's growable wide text.
#include <cstdlib>
#include <cstring>
#include <new>

#include "ov/string.h"
#include "ovwin/text.h"

// Holds wide text in one malloc block that reserve enlarges and both append forms fill, keeping it
// terminated after each addition. Construction and assignment from text go through assign, which
// empties the string and appends. Until something is stored there may be no block at all, and
// kwszPtr then answers an empty literal.
OvString::OvString() noexcept = default;

OvString::OvString(const WCHAR* text) {
  assign(text);
}

OvString::OvString(const OvString& other) {
  assign(other.kwszPtr());
}

OvString& OvString::operator=(const OvString& other) {
  // Without this test assign would cut the text to nothing before reading it.
  if (this != &other) assign(other.kwszPtr());
  return *this;
}

OvString::~OvString() {
  std::free(data_);
}

void OvString::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  std::size_t grown = capacity_ ? capacity_ * 2 : 16;
  if (grown < capacity) grown = capacity;
  // The extra unit is for the terminator, which capacity_ leaves out. If realloc fails, the old
  // block and capacity stay valid.
  auto* p = static_cast<WCHAR*>(std::realloc(data_, (grown + 1) * sizeof(WCHAR)));
  if (!p) throw std::bad_alloc();
  data_ = p;
  capacity_ = grown;
}

OvString& OvString::assign(const WCHAR* text) {
  length_ = 0;
  if (data_) data_[0] = 0;
  return append(text);
}

OvString& OvString::append(const WCHAR* text) {
  const std::size_t n = ovwin::wideLength(text);
  if (n == 0) return *this;
  reserve(length_ + n);
  std::memmove(data_ + length_, text, n * sizeof(WCHAR));
  length_ += n;
  data_[length_] = 0;
  return *this;
}

OvString& OvString::append(WCHAR c) {
  reserve(length_ + 1);
  data_[length_++] = c;
  data_[length_] = 0;
  return *this;
}

const WCHAR* OvString::kwszPtr() const noexcept {
  return data_ ? data_ : u"";
}
