// The geometry of the entity kinds beyond the interface's queries: how far an entity
// reaches along any direction (which gives its extents, also after a transformation), the
// box of a text, and the points of a curve within a tolerance for pictures.
#pragma once

#include <vector>

#include "drawing/entities.h"
#include "ov/db.h"
#include "ov/ge.h"

namespace ovhost::db {

// The least and the greatest value of dot(d, p) over the points p of the entity: kOvOk;
// kOvNotApplicable for a kind without geometry, kOvInvalidInput for geometry that is not
// finite or does not fit together.
OvStatus extentAlong(const OvDbEntity& entity, const OvGeVector3d& d, double& lo, double& hi);

// The extents of the entity's points moved by an affine matrix.
OvStatus transformedExtents(const OvDbEntity& entity, const OvGeMatrix3d& matrix,
                            OvDbExtents& extents);

// A text's box on the drawing: every character a cell of kTextCellWidth times the height,
// from the position along the text's direction, the height tall. Corners counter-clockwise
// from the position.
inline constexpr double kTextCellWidth = 0.6;
double textWidth(const Text& text) noexcept;
void textBox(const Text& text, OvGePoint3d (&corners)[4]) noexcept;

// Points of a curve from its start to its end whose chords stay within tolerance of it (a
// tolerance that is not above 0 takes a thousandth of the curve's size). At most
// maxPoints; empty when the curve cannot answer its queries.
std::vector<OvGePoint3d> curveOutline(const OvDbCurve& curve, double tolerance,
                                      std::size_t maxPoints = 100000);

// A NURBS curve evaluated directly (drawing/spline_curve.cpp): the point at u, which must
// lie in the spline's domain. False for a spline that does not fit together.
bool splinePoint(const Spline& spline, double u, OvGePoint3d& point);
// The spline's domain, from knot[degree] to knot[number of control points].
bool splineDomain(const Spline& spline, double& start, double& end);
// extentAlong for a spline, found by sampling every knot span and refining each peak.
OvStatus splineExtentAlong(const Spline& spline, const OvGeVector3d& d, double& lo, double& hi);

}  // namespace ovhost::db
