// The state of the host's input between calls: the pending initget, the text of the last
// input (for ovedGetInput) and the record of the last drag, whose frames can be drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ov/db.h"
#include "ov/ge.h"

namespace ovhost::input {

// initget's bits that the host's input honours.
inline constexpr int kNoNull = 1;
inline constexpr int kNoZero = 2;
inline constexpr int kNoNegative = 4;
inline constexpr int kFlat = 64;        // getdist: distances in the XY plane
inline constexpr int kArbitrary = 128;  // any text is an answer

struct InitGet {
  int flags = 0;
  std::vector<std::u16string> keywords;  // as given: capitals mark the short form
};

struct DragFrame {
  bool shown = false;  // the callback filled the matrix
  OvGeMatrix3d matrix;
  OvGePoint3d cursor;  // in the current UCS
  struct Vector {
    OvGePoint3d from, to;  // world coordinates
    int color = -1;
    bool highlight = false;
  };
  std::vector<Vector> vectors;
};

struct DragRecord {
  std::vector<OvDbObjectId> entities;
  std::vector<DragFrame> frames;
};

struct InputState {
  InitGet pending;  // for the next input request only
  bool hasText = false;
  std::u16string lastText;  // the keyword or text that ended the last input
  bool dragging = false;
  DragRecord drag;                         // the last drag's, or the running one's
  std::vector<DragFrame::Vector> vectors;  // temporary vectors on the screen now
};

}  // namespace ovhost::input
