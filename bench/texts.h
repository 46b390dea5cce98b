// The texts the string benchmarks search: words of lower-case letters and spaces, the same on
// every run.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

inline std::u16string makeText(std::size_t length) {
  std::u16string text;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  while (text.size() < length) {
    const std::size_t word = 2 + next() % 8;
    for (std::size_t i = 0; i < word; ++i)
      text.push_back(static_cast<char16_t>(u'a' + next() % 26));
    text.push_back(u' ');
  }
  text.resize(length);
  return text;
}

}  // namespace bench
