// (ovhost:svgout file [selection-set]) writes the drawing, or the entities of a selection
// set, as an SVG picture; the file is named in Windows or POSIX form and answered back.
// (ovhost:drag-svg prefix) writes each frame of the last drag as a picture, prefix-1.svg,
// prefix-2.svg, ...: the drawing with the dragged entities where the frame showed them and
// the temporary vectors of the frame; it answers the files' names (nil: no frames).
#include <algorithm>

#include "builtin_groups.h"
#include "host_state.h"
#include "ovwin/path.h"
#include "ovwin/text.h"
#include "svg/svg_writer.h"

namespace ovhost {

namespace {

using lisp::Interp;
using lisp::Type;
using lisp::Value;

Value svgout(Interp& interp, std::span<const Value> args, void*) {
  if (args.empty()) interp.raise(u"too few arguments");
  if (args.size() > 2) interp.raise(u"too many arguments");
  auto* doc = dynamic_cast<Document*>(&interp.host());
  if (!doc) interp.raise(u"no drawing is open");
  if (args[0].type() != Type::Str) interp.badArgument(u"stringp", args[0]);
  const std::vector<OvDbObjectId>* only = nullptr;
  if (args.size() == 2 && !args[1].isNil()) {
    if (args[1].type() != Type::PickSet) interp.badArgument(u"lselsetp", args[1]);
    const auto* name = args[1].as<lisp::NameObj>();
    only = name->words[1] == doc->id() ? doc->selections.find(name->words[0]) : nullptr;
    if (!only) interp.raise(u"bad argument value: a selection set of another document");
  }
  std::u16string why;
  if (!writeDrawingSvg(*doc, lisp::stringOf(args[0]).str(), only, why))
    interp.raise(u"ovhost:svgout: " + why);
  return args[0];
}

Value dragSvg(Interp& interp, std::span<const Value> args, void*) {
  if (args.size() != 1) interp.raise(args.empty() ? u"too few arguments" : u"too many arguments");
  auto* doc = dynamic_cast<Document*>(&interp.host());
  HostState* h = hostState();
  if (!doc || !h) interp.raise(u"no drawing is open");
  if (args[0].type() != Type::Str) interp.badArgument(u"stringp", args[0]);
  const std::u16string prefix = lisp::stringOf(args[0]).str();
  const input::DragRecord& record = h->input.drag;
  std::vector<svg::Picture> pictures;
  for (const input::DragFrame& frame : record.frames) {
    svg::Picture picture;
    picture.shapes = svg::drawingShapes(doc->drawing());
    for (svg::Shape& s : picture.shapes) {
      const bool dragged = std::find(record.entities.begin(), record.entities.end(),
                                     s.entity->objectId()) != record.entities.end();
      if (dragged && frame.shown) {
        s.moved = true;
        s.matrix = frame.matrix;
      }
    }
    for (const auto& v : frame.vectors)
      picture.vectors.push_back({v.from, v.to, v.color, v.highlight});
    pictures.push_back(std::move(picture));
  }
  const std::vector<std::string> texts = svg::render(doc->drawing(), pictures);
  lisp::ListBuilder names;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::u16string name = prefix + u"-" + ovwin::fromUtf8(std::to_string(i + 1)) + u".svg";
    const std::string path = ovwin::toPosixPath(name);
    std::u16string why;
    if (path.empty()) interp.raise(u"ovhost:drag-svg: no such place for a file: " + name);
    if (!svg::writeFile(path, texts[i], why)) interp.raise(u"ovhost:drag-svg: " + why);
    names.add(lisp::makeString(name));
  }
  return names.take();
}

}  // namespace

bool writeDrawingSvg(Document& doc, std::u16string_view file, const std::vector<OvDbObjectId>* only,
                     std::u16string& why) {
  const std::string path = ovwin::toPosixPath(file);
  if (path.empty()) {
    why = u"no such place for a file: " + std::u16string(file);
    return false;
  }
  svg::Picture picture;
  picture.shapes = svg::drawingShapes(doc.drawing(), only);
  return svg::writeFile(path, svg::render(doc.drawing(), {picture}).front(), why);
}

void registerSvgBuiltins(lisp::Interp& interp) {
  interp.defineSubr(u"ovhost:svgout", svgout);
  interp.defineSubr(u"ovhost:drag-svg", dragSvg);
}

}  // namespace ovhost
