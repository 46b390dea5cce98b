// OvString: the host's growable wide text.
#pragma once

#include <cstddef>

#include "ov/export.h"
#include "ovwin/types.h"

class OV_HOST_API OvString {
 public:
  OvString() noexcept;
  explicit OvString(const WCHAR* text);
  OvString(const OvString& other);
  OvString& operator=(const OvString& other);
  ~OvString();

  OvString& assign(const WCHAR* text);
  OvString& append(const WCHAR* text);
  OvString& append(WCHAR c);
  // The text, always terminated; valid until the next change.
  const WCHAR* kwszPtr() const noexcept;
  std::size_t length() const noexcept { return length_; }
  bool isEmpty() const noexcept { return length_ == 0; }

 private:
  void reserve(std::size_t capacity);
  WCHAR* data_ = nullptr;
  std::size_t length_ = 0;
  std::size_t capacity_ = 0;
};
