// The directory listing behind VEXT-FILE-DIR.
#pragma once

#include <cstdint>
#include <vector>

#include "ov/resbuf.h"
#include "ovwin/file.h"

namespace vext {

// The search path of a pattern and a root folder (absent: none): joined, then
// completed with the current folder when it is relative, or with the current drive when it
// begins with one "\". Written to searchPath; the empty text when it would pass 1023 characters.
void buildSearchPath(WCHAR* searchPath, const WCHAR* pattern, const WCHAR* root) noexcept;

// Where a listing puts the full names it finds, in their order.
class NameSink {
 public:
  virtual void add(const WCHAR* path, std::size_t length) noexcept = 0;

 protected:
  ~NameSink() = default;
};

// Adds the entries of folder that match pattern and carry every bit of mask (0: any), and
// with recursion those of every folder below, depth first: a folder's matches in the order
// of the system's search, then, folder by folder in that order, everything in and below
// each subfolder. Names beginning with a dot are never listed nor entered; a folder already
// on the way down from the first one (a link back to an ancestor) is listed but not entered
// again; a path that would pass 1023 characters is neither listed nor entered. False when
// the user's break stopped the listing, which it looks for at every entry.
bool listFolder(const WCHAR* folder, const WCHAR* pattern, std::uint32_t mask, NameSink& names,
                bool recursive) noexcept;

}  // namespace vext
