// Small arithmetic on the interface's points and vectors, for the host's geometry code.
#pragma once

#include <cmath>

#include "ov/ge.h"

namespace ovhost::ge {

// Componentwise arithmetic that keeps positions and displacements apart by type: point minus point
// gives a vector, and point plus vector gives a point. The finite checks and Range let callers
// test input and gather extents.
inline OvGeVector3d operator-(const OvGePoint3d& a, const OvGePoint3d& b) noexcept {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline OvGePoint3d operator+(const OvGePoint3d& p, const OvGeVector3d& v) noexcept {
  return {p.x + v.x, p.y + v.y, p.z + v.z};
}
inline OvGeVector3d operator+(const OvGeVector3d& a, const OvGeVector3d& b) noexcept {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline OvGeVector3d operator*(const OvGeVector3d& v, double k) noexcept {
  return {v.x * k, v.y * k, v.z * k};
}
inline double dot(const OvGeVector3d& a, const OvGeVector3d& b) noexcept {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Position of p along d, measured from the origin in units of d's length: (3, 4, 0) on (0, 1, 0)
// gives 4.
inline double dot(const OvGePoint3d& p, const OvGeVector3d& d) noexcept {
  return p.x * d.x + p.y * d.y + p.z * d.z;
}
inline bool finite(double v) noexcept {
  return std::isfinite(v);
}
inline bool finite(const OvGePoint3d& p) noexcept {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
inline bool finite(const OvGeVector3d& v) noexcept {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A running range of values, empty until the first value.
struct Range {
  // Starting inverted makes the first added value replace both ends; lo > hi means still empty.
  double lo = INFINITY;
  double hi = -INFINITY;
  void add(double v) noexcept {
    if (v < lo) lo = v;
    // Not an else: the first value must set both ends. NaN fails both comparisons and changes
    // nothing.
    if (v > hi) hi = v;
  }
};

}  // namespace ovhost::ge
