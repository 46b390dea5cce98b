// Numbered messages of the registry functions on the host's command line, silent while the
// host's command echo (CMDECHO) is off.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ovwin/format.h"

namespace vext {

// Formats message number with the values into 2048 characters (cut to 2047) and prints it
// as plain text, unless CMDECHO reads as 0. A CMDECHO that cannot be read, or is not a
// number, counts as on.
void echoMessageV(std::uint16_t number, const ovwin::FormatArg* values, std::size_t count) noexcept;

template <class... A>
void echoMessage(std::uint16_t number, const A&... values) noexcept {
  if constexpr (sizeof...(A) == 0) {
    echoMessageV(number, nullptr, 0);
  } else {
    const ovwin::FormatArg list[] = {ovwin::FormatArg(values)...};
    echoMessageV(number, list, sizeof...(A));
  }
}

// Whether the host's CMDECHO is on.
bool commandEchoOn() noexcept;

}  // namespace vext
