// Drawing files (*.pln): the drawing as JSON in the host's own format (docs/drawings.md,
// docs/drawing.schema.json), read and written whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "drawing/database.h"

namespace ovhost::db {

inline constexpr std::string_view kFormatName = "ovhost-drawing";
inline constexpr int kFormatVersion = 1;

// The drawing's file text. Members are written in a fixed order, one entity per line, and
// what the host keeps unmodelled after the members it models, so that a drawing saved
// twice without a change gives the same bytes. False with the reason when the drawing holds
// a number that JSON cannot carry.
bool writeDrawing(const Drawing& drawing, std::string& text, std::u16string& why);

// A drawing from a file's text. Null with the reason, which says where in the file the
// problem is: not JSON (line and column), not a drawing, a later version of the format, a
// member of the wrong type or value (its path, such as entities[3].radius).
// paddedBy: how many readable bytes follow the text in memory (a string's spare capacity);
// with kReadPadding of them the text is parsed where it is, without a copy.
inline constexpr std::size_t kReadPadding = 64;
std::unique_ptr<Drawing> readDrawing(std::string_view text, std::u16string& why,
                                     std::size_t paddedBy = 0);

}  // namespace ovhost::db
