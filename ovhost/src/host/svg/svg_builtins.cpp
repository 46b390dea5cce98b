// (ovhost:svgout file [selection-set]) writes the drawing, or the entities of a selection
// set, as an SVG picture; the file is named in Windows or POSIX form and answered back.
#include "builtin_groups.h"
#include "host_state.h"
#include "ovwin/path.h"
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
  if (!writeDrawingSvg(*doc, lisp::stringOf(args[0]), only, why))
    interp.raise(u"ovhost:svgout: " + why);
  return args[0];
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
}

}  // namespace ovhost
