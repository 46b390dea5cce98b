// The host's unit conversions of reals and angles, as pure functions of the value, the unit
// mode and the precision; ovdbRToS, ovdbAngToS and ovdbAngToF and the LISP functions rtos,
// angtos, angtof and distof are built on them. docs/units.md gives the exact forms.
#pragma once

#include <string>
#include <string_view>

namespace ovhost {

// Linear modes 1 scientific, 2 decimal, 3 engineering, 4 architectural, 5 fractional;
// angular modes 0 degrees, 1 degrees/minutes/seconds, 2 grads, 3 radians, 4 surveyor's.
// Precisions run from 0 to 8.
inline constexpr int kLinearModeFirst = 1;
inline constexpr int kLinearModeLast = 5;
inline constexpr int kAngularModeFirst = 0;
inline constexpr int kAngularModeLast = 4;
inline constexpr int kPrecisionLast = 8;
// Reals take more places than angles: a stored real keeps 15 of them.
inline constexpr int kRealPrecisionLast = 15;

// A real (in drawing units, inches for the feet-and-inches modes) as text; false for a mode
// or precision out of range or a value that is not finite.
bool distanceToText(double value, int mode, int precision, std::u16string& text);

// An angle in radians as text, turned into the circle first (0 up to one full turn); false
// as distanceToText.
bool angleToText(double radians, int mode, int precision, std::u16string& text);

// Reads an angle in any of the five forms; a bare number counts in the mode's own unit
// (degrees for 0, 1 and 4, grads for 2, radians for 3). The result is in radians, turned
// into the circle. False for a mode out of range or a text that is not an angle.
bool textToAngle(std::u16string_view text, int mode, double& radians);

// Reads a distance in any of the five linear forms; false for a mode out of range or a text
// that is not a distance.
bool textToDistance(std::u16string_view text, int mode, double& value);

}  // namespace ovhost
