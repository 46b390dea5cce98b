// Pictures of a drawing as SVG, so that a user can look at what a script drew: the
// entities seen from above (the drawing's Y up), each layer a group in its colour, circles,
// arcs, ellipses and bulges as SVG's own curves, splines as paths within half a pixel, texts
// as text. A picture may also show entities moved by a matrix and temporary vectors, as
// the frames of a drag were shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing/database.h"
#include "ov/ge.h"

namespace ovhost::svg {

// An entity as a picture shows it: where it is, or moved by a matrix and highlighted.
struct Shape {
  const OvDbEntity* entity = nullptr;
  bool moved = false;
  OvGeMatrix3d matrix;
};

// A temporary vector (a rubber band) in world coordinates.
struct Vector {
  OvGePoint3d from, to;
  int color = -1;  // -1: the highlight colour
  bool highlight = false;
};

struct Picture {
  std::vector<Shape> shapes;
  std::vector<Vector> vectors;
};

// The width of every picture in pixels; the height follows the drawing's proportions.
inline constexpr double kPictureWidth = 1000;

// The shapes of a drawing's entities that are not erased, all of them or those named.
std::vector<Shape> drawingShapes(const db::Drawing& drawing,
                                 const std::vector<OvDbObjectId>* only = nullptr);

// Each picture as an SVG document; all share one view, the box around everything any of
// them shows with a margin, so that frames lie on top of each other.
std::vector<std::string> render(const db::Drawing& drawing, const std::vector<Picture>& pictures);

// Writes a text to a POSIX path through a file beside it that is then renamed into place.
bool writeFile(const std::string& path, const std::string& text, std::u16string& why);

}  // namespace ovhost::svg

namespace ovhost {

class Document;
class CommandInput;
struct HostState;

// The host command SVGOUT (svg/svg_command.cpp): the file and the entities (all, or the
// previous selection set) asked for, then the picture written.
bool svgOutCommand(HostState& host, CommandInput& input);

// Writes the document's drawing, or the entities named, as SVG to a file named in Windows
// or POSIX form; false with the reason.
bool writeDrawingSvg(Document& doc, std::u16string_view file, const std::vector<OvDbObjectId>* only,
                     std::u16string& why);

}  // namespace ovhost
