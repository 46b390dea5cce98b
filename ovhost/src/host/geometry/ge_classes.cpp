// Points, vectors and 4x4 matrices of the module interface, and the two point measurements
// of the utilities (ovutAngle, ovutDistance).
#include <cmath>
#include <numbers>

#include "ov/ge.h"
#include "ov/ovut.h"

namespace {

void identity(double (&m)[4][4]) noexcept {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      m[r][c] = r == c ? 1.0 : 0.0;
  }
}

// The length of (x, y, z): the plain root of the squares, which is fast, unless that
// overflows or loses its digits to underflow; then the scaled form.
double norm(double x, double y, double z) noexcept {
  const double s = x * x + y * y + z * z;
  if (s < 1e300 && s > 1e-300) return std::sqrt(s);
  return std::hypot(x, y, z);
}

bool finite(const OvGeVector3d& v) noexcept {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The columns of a 3x3 matrix from three axes and its inverse by cofactors; false when the
// axes span no space (or are not finite), since no inverse exists then.
bool invertAxes(const OvGeVector3d& x, const OvGeVector3d& y, const OvGeVector3d& z,
                double (&inv)[3][3]) noexcept {
  const OvGeVector3d yz = y.crossProduct(z);
  const OvGeVector3d zx = z.crossProduct(x);
  const OvGeVector3d xy = x.crossProduct(y);
  const double det = x.dotProduct(yz);
  if (!std::isfinite(det) || det == 0) return false;
  // The rows of the inverse are the cross products of the other two columns over det.
  const OvGeVector3d rows[3] = {yz, zx, xy};
  for (int r = 0; r < 3; ++r) {
    inv[r][0] = rows[r].x / det;
    inv[r][1] = rows[r].y / det;
    inv[r][2] = rows[r].z / det;
  }
  return true;
}

}  // namespace

double OvGePoint3d::distanceTo(const OvGePoint3d& other) const {
  return norm(other.x - x, other.y - y, other.z - z);
}

OvGeVector3d OvGeVector3d::crossProduct(const OvGeVector3d& o) const {
  return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
}

double OvGeVector3d::dotProduct(const OvGeVector3d& o) const {
  return x * o.x + y * o.y + z * o.z;
}

double OvGeVector3d::length() const {
  return norm(x, y, z);
}

OvGeMatrix3d::OvGeMatrix3d() {
  identity(entry);
}

OvGeMatrix3d& OvGeMatrix3d::setToIdentity() {
  identity(entry);
  return *this;
}

OvGeMatrix3d& OvGeMatrix3d::setToAlignCoordSys(const OvGePoint3d& fromOrigin,
                                               const OvGeVector3d& fromX, const OvGeVector3d& fromY,
                                               const OvGeVector3d& fromZ,
                                               const OvGePoint3d& toOrigin, const OvGeVector3d& toX,
                                               const OvGeVector3d& toY, const OvGeVector3d& toZ) {
  identity(entry);
  double inv[3][3];
  if (!invertAxes(fromX, fromY, fromZ, inv)) return *this;
  // p -> toOrigin + T * inv * (p - fromOrigin), T holding the target axes as columns.
  const double target[3][3] = {{toX.x, toY.x, toZ.x}, {toX.y, toY.y, toZ.y}, {toX.z, toY.z, toZ.z}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c)
      entry[r][c] = target[r][0] * inv[0][c] + target[r][1] * inv[1][c] + target[r][2] * inv[2][c];
  }
  const double from[3] = {fromOrigin.x, fromOrigin.y, fromOrigin.z};
  const double to[3] = {toOrigin.x, toOrigin.y, toOrigin.z};
  for (int r = 0; r < 3; ++r) {
    entry[r][3] = to[r] - (entry[r][0] * from[0] + entry[r][1] * from[1] + entry[r][2] * from[2]);
  }
  return *this;
}

OvGeMatrix3d& OvGeMatrix3d::setToRotation(double angle, const OvGeVector3d& axis,
                                          const OvGePoint3d& center) {
  identity(entry);
  const double length = axis.length();
  if (!std::isfinite(angle) || !finite(axis) || !(length > 0) || !std::isfinite(center.x) ||
      !std::isfinite(center.y) || !std::isfinite(center.z))
    return *this;
  const double ux = axis.x / length, uy = axis.y / length, uz = axis.z / length;
  const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  // Rodrigues' rotation about the unit axis through the origin ...
  entry[0][0] = c + ux * ux * k;
  entry[0][1] = ux * uy * k - uz * s;
  entry[0][2] = ux * uz * k + uy * s;
  entry[1][0] = uy * ux * k + uz * s;
  entry[1][1] = c + uy * uy * k;
  entry[1][2] = uy * uz * k - ux * s;
  entry[2][0] = uz * ux * k - uy * s;
  entry[2][1] = uz * uy * k + ux * s;
  entry[2][2] = c + uz * uz * k;
  // ... moved so that the center stays where it is.
  const double p[3] = {center.x, center.y, center.z};
  for (int r = 0; r < 3; ++r)
    entry[r][3] = p[r] - (entry[r][0] * p[0] + entry[r][1] * p[1] + entry[r][2] * p[2]);
  return *this;
}

OvGeMatrix3d& OvGeMatrix3d::setToScaling(double factor, const OvGePoint3d& center) {
  identity(entry);
  const double p[3] = {center.x, center.y, center.z};
  for (int r = 0; r < 3; ++r) {
    entry[r][r] = factor;
    entry[r][3] = p[r] * (1 - factor);
  }
  return *this;
}

OvGeMatrix3d& OvGeMatrix3d::setToTranslation(const OvGeVector3d& offset) {
  identity(entry);
  entry[0][3] = offset.x;
  entry[1][3] = offset.y;
  entry[2][3] = offset.z;
  return *this;
}

OvGeMatrix3d& OvGeMatrix3d::setToProduct(const OvGeMatrix3d& a, const OvGeMatrix3d& b) {
  double out[4][4];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      out[r][c] = a.entry[r][0] * b.entry[0][c] + a.entry[r][1] * b.entry[1][c] +
                  a.entry[r][2] * b.entry[2][c] + a.entry[r][3] * b.entry[3][c];
    }
  }
  // Through a copy, so that either factor may be this matrix.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c)
      entry[r][c] = out[r][c];
  }
  return *this;
}

OvGeMatrix3d OvGeMatrix3d::operator*(const OvGeMatrix3d& other) const {
  OvGeMatrix3d m;
  m.setToProduct(*this, other);
  return m;
}

OvGePoint3d OvGeMatrix3d::apply(const OvGePoint3d& p) const {
  double out[4];
  for (int r = 0; r < 4; ++r)
    out[r] = entry[r][0] * p.x + entry[r][1] * p.y + entry[r][2] * p.z + entry[r][3];
  // An affine matrix has (0 0 0 1) as its last row; a projective one divides.
  if (out[3] != 1 && out[3] != 0) return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
  return {out[0], out[1], out[2]};
}

OvGeVector3d OvGeMatrix3d::applyToVector(const OvGeVector3d& v) const {
  return {entry[0][0] * v.x + entry[0][1] * v.y + entry[0][2] * v.z,
          entry[1][0] * v.x + entry[1][1] * v.y + entry[1][2] * v.z,
          entry[2][0] * v.x + entry[2][1] * v.y + entry[2][2] * v.z};
}

OV_HOST_API double ovutAngle(const double p1[3], const double p2[3]) noexcept {
  if (!p1 || !p2) return 0;
  double a = std::atan2(p2[1] - p1[1], p2[0] - p1[0]);
  // From 0 up to a whole turn, as angles are given to scripts.
  if (a < 0) a += 2 * std::numbers::pi;
  // A tiny negative angle rounds up to a whole turn, which is the direction of 0.
  if (!(a < 2 * std::numbers::pi) && std::isfinite(a)) a = 0;
  return a + 0.0;
}

OV_HOST_API double ovutDistance(const double p1[3], const double p2[3]) noexcept {
  if (!p1 || !p2) return 0;
  return norm(p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]);
}
