// Where the host's interactive input comes from and where what it shows goes: the events a
// user gives at a prompt (cursor moves, a pick, typed text, a chosen keyword, Enter, a
// cancel) and the things a prompt or a drag shows (frames, temporary vectors, redraws).
// The desktop driver is the source; a test may put one of its own in its place.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ov/ge.h"

namespace ovhost::input {

struct Event {
  enum class Kind : std::uint8_t { Cursor, Pick, Text, Keyword, Enter, Cancel };
  Kind kind = Kind::Cancel;
  OvGePoint3d point;  // Cursor and Pick: in the current UCS
  std::u16string text;
};

struct Request {
  std::u16string prompt;
  bool cursor = false;  // a drag, which follows the cursor
  std::vector<std::u16string> keywords;
};

// One thing shown, as the desktop records it: a kind ("drag", "drag-frame", "vector",
// "redraw", "prompt"), a text, a number and named details.
struct Display {
  std::u16string kind;
  std::u16string text;
  std::int64_t value = 0;
  std::vector<std::pair<std::u16string, std::u16string>> details;
};

class Source {
 public:
  virtual ~Source() = default;
  // The next event for a request; a source that has none answers Cancel.
  virtual Event next(const Request& request) = 0;
  virtual void show(const Display& display) = 0;
};

// The source in use: the one set, else the desktop's.
Source& source();
// Sets a source of the caller's (null: the desktop's again); answers the previous one.
Source* setSource(Source* s) noexcept;

}  // namespace ovhost::input
