// Moving a file with the fallback for systems that lack the replacing move. The platform
// calls come in a table, so that the fallback can be driven where the system never needs it.
#pragma once

#include "ovwin/types.h"

namespace vext {

struct MoveCalls {
  BOOL (*moveEx)(LPCWSTR, LPCWSTR, DWORD) noexcept;
  BOOL (*move)(LPCWSTR, LPCWSTR) noexcept;
  BOOL (*copy)(LPCWSTR, LPCWSTR, BOOL) noexcept;
  BOOL (*remove)(LPCWSTR) noexcept;
  // Whether both names are one existing file.
  bool (*sameFile)(LPCWSTR, LPCWSTR) noexcept;
};

// The platform's own calls.
const MoveCalls& systemMoveCalls() noexcept;

// Moves source to destination, replacing a file there and copying across file systems. When
// the replacing move is not implemented (120): the destination is deleted and a plain move
// tried, then a copy and the deletion of the source, except when both names are one file,
// which counts as moved with nothing touched. False with the platform's last error set.
bool moveFile(const WCHAR* source, const WCHAR* destination,
              const MoveCalls& calls = systemMoveCalls()) noexcept;

}  // namespace vext
