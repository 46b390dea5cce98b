// What a user types at a prompt, read: keywords and their short forms, points written as
// "x,y" or "x,y,z", and "@dx,dy[,dz]" relative to a point.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ov/ge.h"

namespace ovhost::input {

// The keywords of initget's text: words separated by spaces.
std::vector<std::u16string> splitKeywords(std::u16string_view text);

// The keyword a typed text names, in its own spelling; nothing when it names none. A text
// names a keyword when it is the keyword, or its capital letters ("X" for "eXit"), or, when
// the capitals begin the keyword, a longer beginning of it ("LT" or "LTY" for "LType"),
// without regard to case. A keyword without capitals is named only by itself.
std::optional<std::u16string> matchKeyword(const std::vector<std::u16string>& keywords,
                                           std::u16string_view typed);

// A point typed as "x,y" or "x,y,z" (a missing z is the elevation), or as "@dx,dy[,dz]" or
// "@" from the reference point. False when the text is no point.
bool parsePoint(std::u16string_view text, const OvGePoint3d& reference, double elevation,
                OvGePoint3d& point);

// A number written in decimal or scientific form ("2.5", "-3", ".5e2"); false otherwise.
bool parseNumber(std::u16string_view text, double& value);

}  // namespace ovhost::input
