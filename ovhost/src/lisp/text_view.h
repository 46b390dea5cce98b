// A read-only view of a LISP text's 16-bit units. A text keeps its units one byte each when
// every unit is at most 0xFF and two bytes each otherwise, so a view is either narrow or
// wide; either way it reads as UTF-16 units, and copying it out widens as it goes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace ovhost::lisp {

class Text {
 public:
  using Narrow = unsigned char;
  static constexpr std::size_t npos = std::u16string_view::npos;

  Text() noexcept = default;
  Text(const Narrow* units, std::size_t size) noexcept : narrow_(units), size_(size) {}
  Text(const char16_t* units, std::size_t size) noexcept
      : wide_(units), size_(size), isWide_(true) {}

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  bool isWide() const noexcept { return isWide_; }
  // The units of a narrow view; of a wide one, the units as UTF-16.
  const Narrow* narrow() const noexcept { return narrow_; }
  std::u16string_view wide() const noexcept { return {wide_, size_}; }

  char16_t operator[](std::size_t i) const noexcept { return isWide_ ? wide_[i] : narrow_[i]; }

  // Writes the size() units to out, widened where the view is narrow.
  void copyTo(char16_t* out) const noexcept {
    if (isWide_) {
      if (size_) std::memcpy(out, wide_, size_ * sizeof(char16_t));
    } else {
      std::copy(narrow_, narrow_ + size_, out);
    }
  }
  void appendTo(std::u16string& out) const {
    if (isWide_) {
      out.append(wide_, size_);
      return;
    }
    const std::size_t at = out.size();
    out.resize(at + size_);
    std::copy(narrow_, narrow_ + size_, out.data() + at);
  }
  std::u16string str() const {
    std::u16string out;
    appendTo(out);
    return out;
  }

  // Up to n units from pos (pos at most size()).
  Text substr(std::size_t pos, std::size_t n = npos) const noexcept {
    const std::size_t count = std::min(n, size_ - pos);
    return isWide_ ? Text(wide_ + pos, count) : Text(narrow_ + pos, count);
  }

  // The first unit c at or after from, or npos.
  std::size_t find(char16_t c, std::size_t from = 0) const noexcept {
    if (from >= size_) return npos;
    if (isWide_) return wide().find(c, from);
    if (c > 0xFF) return npos;
    const void* at = std::memchr(narrow_ + from, c, size_ - from);
    return at ? static_cast<std::size_t>(static_cast<const Narrow*>(at) - narrow_) : npos;
  }

  // The first occurrence of pattern at or after from (at most size()), or npos.
  std::size_t find(Text pattern, std::size_t from) const {
    if (!isWide_ && !pattern.isWide_) {
      const std::string_view in(reinterpret_cast<const char*>(narrow_), size_);
      return in.find(
          std::string_view(reinterpret_cast<const char*>(pattern.narrow_), pattern.size_), from);
    }
    if (isWide_ && pattern.isWide_) return wide().find(pattern.wide(), from);
    return str().find(pattern.str(), from);
  }

  // Orders by unit values, as std::u16string::compare does.
  int compare(Text other) const noexcept {
    const std::size_t n = std::min(size_, other.size_);
    if (!isWide_ && !other.isWide_) {
      const int c = n ? std::memcmp(narrow_, other.narrow_, n) : 0;
      if (c != 0) return c;
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        const char16_t a = (*this)[i];
        const char16_t b = other[i];
        if (a != b) return a < b ? -1 : 1;
      }
    }
    return size_ < other.size_ ? -1 : (size_ > other.size_ ? 1 : 0);
  }

  friend bool operator==(Text a, Text b) noexcept {
    if (a.size_ != b.size_) return false;
    if (a.isWide_ == b.isWide_) {
      return a.size_ == 0 || std::memcmp(a.isWide_ ? static_cast<const void*>(a.wide_) : a.narrow_,
                                         b.isWide_ ? static_cast<const void*>(b.wide_) : b.narrow_,
                                         a.size_ * (a.isWide_ ? sizeof(char16_t) : 1)) == 0;
    }
    return a.compare(b) == 0;
  }
  friend bool operator==(Text a, std::u16string_view b) noexcept {
    return a == Text(b.data(), b.size());
  }

 private:
  const Narrow* narrow_ = nullptr;
  const char16_t* wide_ = nullptr;
  std::size_t size_ = 0;
  bool isWide_ = false;
};

}  // namespace ovhost::lisp
