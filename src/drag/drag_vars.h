// The system variables that the drag reads through the host: integers (ORTHOMODE), the
// elevation, and the directions of the UCS's axes.
#pragma once

#include "ovwin/types.h"

namespace vext {

// The variable as an integer: a real truncated toward zero, a 16- or 32-bit integer as it
// is; -1 when it cannot be read or holds anything else (a real that no 32-bit integer can
// hold included).
int getIntSysVar(const WCHAR* name) noexcept;

// ELEVATION as a real; 0.0 when it cannot be read or holds no number.
double getElevation() noexcept;

// A direction variable (UCSXDIR, UCSYDIR): a 3D point's three components, a 2D point's two
// with the elevation as z; the zero vector when it cannot be read or holds anything else.
void readDirection(const WCHAR* name, double (&out)[3]) noexcept;

// The ortho rule for a point P and the base point B, both in the current UCS: a movement
// mostly along X stays horizontal, otherwise (a tie too) vertical; z is untouched.
inline void applyOrtho(double (&p)[3], const double (&b)[3]) noexcept {
  const double dx = p[0] - b[0], dy = p[1] - b[1];
  if ((dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy)) {
    p[1] = b[1];
  } else {
    p[0] = b[0];
  }
}

}  // namespace vext
