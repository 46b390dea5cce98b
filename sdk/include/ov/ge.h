// Geometry values: points, vectors and 4x4 transformation matrices.
#pragma once

#include "ov/export.h"

class OvGeVector3d;

class OV_HOST_API OvGePoint3d {
 public:
  OvGePoint3d() = default;
  OvGePoint3d(double px, double py, double pz) : x(px), y(py), z(pz) {}
  double distanceTo(const OvGePoint3d& other) const;
  double x = 0, y = 0, z = 0;
};

class OV_HOST_API OvGeVector3d {
 public:
  OvGeVector3d() = default;
  OvGeVector3d(double px, double py, double pz) : x(px), y(py), z(pz) {}
  OvGeVector3d crossProduct(const OvGeVector3d& other) const;
  double dotProduct(const OvGeVector3d& other) const;
  double length() const;
  double x = 0, y = 0, z = 0;
};

// entry[row][column]; a point is a column (x, y, z, 1), so apply computes entry * p, and
// the product a * b applies b first, then a.
class OV_HOST_API OvGeMatrix3d {
 public:
  OvGeMatrix3d();  // identity
  OvGeMatrix3d& setToIdentity();
  // The matrix that takes each point of the first system to the point with the same
  // coordinates in the second. Axes of the first system that span no space leave the
  // identity.
  OvGeMatrix3d& setToAlignCoordSys(const OvGePoint3d& fromOrigin, const OvGeVector3d& fromX,
                                   const OvGeVector3d& fromY, const OvGeVector3d& fromZ,
                                   const OvGePoint3d& toOrigin, const OvGeVector3d& toX,
                                   const OvGeVector3d& toY, const OvGeVector3d& toZ);
  // A turn by angle (radians, counter-clockwise looking down the axis) about the line
  // through center along axis. An axis of zero length, or a value that is not finite,
  // leaves the identity.
  OvGeMatrix3d& setToRotation(double angle, const OvGeVector3d& axis, const OvGePoint3d& center);
  // Uniform scaling about center.
  OvGeMatrix3d& setToScaling(double factor, const OvGePoint3d& center);
  OvGeMatrix3d& setToTranslation(const OvGeVector3d& offset);
  // This matrix becomes a * b.
  OvGeMatrix3d& setToProduct(const OvGeMatrix3d& a, const OvGeMatrix3d& b);
  OvGeMatrix3d operator*(const OvGeMatrix3d& other) const;
  OvGePoint3d apply(const OvGePoint3d& p) const;
  // A direction: the translation does not act on it.
  OvGeVector3d applyToVector(const OvGeVector3d& v) const;
  double entry[4][4];
};
