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
  double length() const;
  double x = 0, y = 0, z = 0;
};

class OV_HOST_API OvGeMatrix3d {
 public:
  OvGeMatrix3d();  // identity
  OvGeMatrix3d& setToIdentity();
  OvGeMatrix3d& setToAlignCoordSys(const OvGePoint3d& fromOrigin, const OvGeVector3d& fromX,
                                   const OvGeVector3d& fromY, const OvGeVector3d& fromZ,
                                   const OvGePoint3d& toOrigin, const OvGeVector3d& toX,
                                   const OvGeVector3d& toY, const OvGeVector3d& toZ);
  OvGeMatrix3d& setToRotation(double angle, const OvGeVector3d& axis, const OvGePoint3d& center);
  OvGeMatrix3d& setToScaling(double factor, const OvGePoint3d& center);
  OvGePoint3d apply(const OvGePoint3d& p) const;
  double entry[4][4];
};
