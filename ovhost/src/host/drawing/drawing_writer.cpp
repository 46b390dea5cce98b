// Writing a drawing file. The text is built in one buffer; numbers are written in their
// shortest form that reads back to the same double, so a saved drawing reads back exactly.
#include <charconv>
#include <cmath>

#include "drawing/drawing_file.h"
#include "drawing/entities.h"
#include "drawing/object_access.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace ovhost::db {

namespace {

// Turns a drawing into JSON text in the caller's string. writeDrawing lays out the top level and
// calls one function for each section, and all of them append through the same Writer, so the
// order of the calls is the order of the members in the text. A number that is not finite does not
// stop the work: the Writer keeps the first reason, and writeDrawing asks for it once at the end.
// Named objects are written by writeDictionary and writeObject calling each other down the tree.
// Members held as raw JSON text follow the modelled ones in their record.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  // Failure is read off the message itself, so a reason must not be empty; number() keeps to this
  // by adding fixed words after what.
  bool failed() const { return !why_.empty(); }
  const std::u16string& why() const { return why_; }

  // Nothing is escaped or checked here, so the text has to be punctuation or finished JSON. Free
  // text goes through string().
  void raw(std::string_view text) { out_.append(text); }

  void string(std::string_view utf8) {
    out_.push_back('"');
    // Runs of characters that need no escape go in whole.
    std::size_t plain = 0;
    while (plain < utf8.size()) {
      // The cast matters where char is signed: the UTF-8 byte 0xC3 would be negative there and
      // pass for a control character.
      const auto u = static_cast<unsigned char>(utf8[plain]);
      if (u < 0x20 || u == '"' || u == '\\') break;
      ++plain;
    }
    out_.append(utf8.substr(0, plain));
    utf8.remove_prefix(plain);
    for (const char c : utf8) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_.push_back('\\');
        out_.push_back(c);
      } else if (c == '\n') {
        out_.append("\\n");
      } else if (c == '\r') {
        out_.append("\\r");
      } else if (c == '\t') {
        out_.append("\\t");
      } else if (u < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        out_.append("\\u00");
        out_.push_back(kHex[u >> 4]);
        out_.push_back(kHex[u & 15]);
      } else {
        out_.push_back(c);
      }
    }
    out_.push_back('"');
  }

  void string(std::u16string_view text) {
    // Most texts are short ASCII names: they need no conversion.
    bool ascii = true;
    for (char16_t c : text) {
      if (c >= 0x80) {
        ascii = false;
        break;
      }
    }
    // The converted text is a temporary that lives until this call returns, which is as long as
    // the view of it is needed.
    if (!ascii) return string(std::string_view(ovwin::toUtf8(text)));
    char buffer[64];
    // Up to 64 characters are narrowed on the stack; a longer ASCII text takes the general
    // conversion below and comes out the same.
    if (text.size() <= sizeof buffer) {
      for (std::size_t i = 0; i < text.size(); ++i)
        buffer[i] = static_cast<char>(text[i]);
      return string(std::string_view(buffer, text.size()));
    }
    string(std::string_view(ovwin::toUtf8(text)));
  }

  // Fills the buffer from its end, lowest digit first, so nothing needs reversing: 0x2A stores A,
  // then 2, then the opening quote, giving "2A". Sixteen digits and that quote fit in the 18
  // bytes.
  void handle(std::uint64_t h) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buffer[18];
    char* end = buffer + sizeof buffer;
    char* p = end;
    // The test comes after the first digit so that handle 0 is written as "0" and not as an empty
    // string.
    do {
      *--p = kDigits[h & 15];
      h >>= 4;
    } while (h);
    *--p = '"';
    out_.append(p, static_cast<std::size_t>(end - p));
    out_.push_back('"');
  }

  void number(double v, const char* what) {
    if (!std::isfinite(v)) {
      // Only the first reason is kept. The 0 written next merely holds the place, since
      // writeDrawing discards the text once a reason is set.
      if (why_.empty()) why_ = ovwin::fromUtf8(what) + u" holds a number that is not finite";
      out_.append("0");
      return;
    }
    char buffer[32];
    // The shortest form of a double takes at most 24 characters, so the call cannot run out of
    // room and its error code is not looked at.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    const std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
    // The value 3 arrives here as "3" and gets ".0" below, while 1e+30 already has an e and is
    // left alone.
    out_.append(text);
    // A real stays a real for every reader.
    if (text.find_first_of(".e") == std::string_view::npos) out_.append(".0");
  }

  void integer(long long v) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out_.append(buffer, r.ptr);
  }

  void boolean(bool b) { out_.append(b ? "true" : "false"); }

  void point(const OvGePoint3d& p, const char* what) {
    out_.push_back('[');
    number(p.x, what);
    out_.append(", ");
    number(p.y, what);
    out_.append(", ");
    number(p.z, what);
    out_.push_back(']');
  }

  // Starts a member of an object written on one line.
  void key(std::string_view name) {
    // The comma comes first, so the object must already have a member; callers open it with a raw
    // "type" or "name".
    out_.append(", ");
    string(name);
    out_.append(": ");
  }

  // Null means there are no extra members. Names are escaped again, but values go out as the JSON
  // text they already are.
  void extras(const RawMembers* members) {
    if (!members) return;
    for (const auto& [name, value] : *members) {
      key(name);
      raw(value);
    }
  }

  void indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }

 private:
  std::string& out_;
  std::u16string why_;
};

void writeHeader(Writer& w, const Drawing& d) {
  w.raw("  \"header\": {");
  bool first = true;
  // Puts the separator before each member, not after, so no comma trails whichever variables the
  // loop skips.
  auto next = [&] {
    w.raw(first ? "\n    " : ",\n    ");
    first = false;
  };
  for (const SysvarDef& def : allSysvars()) {
    if (!def.perDrawing || std::u16string_view(def.name) == u"DRAWINGNAME") continue;
    next();
    w.string(std::u16string_view(def.name));
    w.raw(": ");
    const SysvarValue v = d.header().get(def);
    switch (v.kind) {
      case SysvarValue::Kind::Short:
        w.integer(v.integer);
        break;
      case SysvarValue::Kind::Real:
        w.number(v.real, "the header");
        break;
      case SysvarValue::Kind::Text:
        w.string(std::u16string_view(v.text));
        break;
      case SysvarValue::Kind::Point:
        w.point(OvGePoint3d(v.point[0], v.point[1], v.point[2]), "the header");
        break;
    }
  }
  // These share the first flag with the loop above, so the commas stay right even if that loop
  // wrote nothing.
  for (const auto& [name, value] : d.headerExtra()) {
    next();
    w.string(name);
    w.raw(": ");
    w.raw(value);
  }
  // With no members the brace closes on the same line, as "header": {}.
  w.raw(first ? "},\n" : "\n  },\n");
}

void writeLayers(Writer& w, const Drawing& d) {
  w.raw("  \"layers\": [");
  bool first = true;
  for (const Layer& layer : d.layers()) {
    w.raw(first ? "\n    {\"name\": " : ",\n    {\"name\": ");
    first = false;
    w.string(std::u16string_view(layer.name));
    w.key("color");
    w.integer(layer.color);
    w.key("linetype");
    w.string(std::u16string_view(layer.linetype));
    // The flags are written only when set, so an ordinary layer has none of the three members.
    if (layer.off) w.key("off"), w.boolean(true);
    if (layer.frozen) w.key("frozen"), w.boolean(true);
    if (layer.locked) w.key("locked"), w.boolean(true);
    w.extras(&layer.extra);
    w.raw("}");
  }
  w.raw(first ? "],\n" : "\n  ],\n");
}

// At most one branch matches, because kindOf compares exact classes. A ForeignEntity matches none
// and gets no geometry here; its other members come from the extras that writeEntities adds.
void writeGeometry(Writer& w, const OvDbEntity& e) {
  constexpr const char* kWhat = "an entity";
  if (auto* x = kindOf<Line>(&e)) {
    w.key("start"), w.point(x->start, kWhat);
    w.key("end"), w.point(x->end, kWhat);
  } else if (auto* x = kindOf<Circle>(&e)) {
    w.key("center"), w.point(x->center, kWhat);
    w.key("radius"), w.number(x->radius, kWhat);
  } else if (auto* x = kindOf<Arc>(&e)) {
    w.key("center"), w.point(x->center, kWhat);
    w.key("radius"), w.number(x->radius, kWhat);
    w.key("startAngle"), w.number(x->startAngle, kWhat);
    w.key("endAngle"), w.number(x->endAngle, kWhat);
  } else if (auto* x = kindOf<Polyline>(&e)) {
    w.key("closed"), w.boolean(x->closed);
    w.key("elevation"), w.number(x->elevation, kWhat);
    w.key("vertices");
    w.raw("[");
    for (std::size_t i = 0; i < x->vertices.size(); ++i) {
      const PolylineVertex& v = x->vertices[i];
      // Each vertex is a triple of x, y and bulge, such as [2.0, 0.0, 1.0].
      w.raw(i ? ", [" : "[");
      w.number(v.x, kWhat);
      w.raw(", ");
      w.number(v.y, kWhat);
      w.raw(", ");
      w.number(v.bulge, kWhat);
      w.raw("]");
    }
    w.raw("]");
  } else if (auto* x = kindOf<Ellipse>(&e)) {
    w.key("center"), w.point(x->center, kWhat);
    w.key("majorAxis");
    w.point(OvGePoint3d(x->majorAxis.x, x->majorAxis.y, x->majorAxis.z), kWhat);
    w.key("ratio"), w.number(x->ratio, kWhat);
    w.key("startParam"), w.number(x->startParam, kWhat);
    w.key("endParam"), w.number(x->endParam, kWhat);
  } else if (auto* x = kindOf<Spline>(&e)) {
    w.key("degree"), w.integer(x->degree);
    w.key("closed"), w.boolean(x->closed);
    w.key("periodic"), w.boolean(x->periodic);
    w.key("rational"), w.boolean(x->rational);
    auto numbers = [&](const char* name, const std::vector<double>& list) {
      w.key(name);
      w.raw("[");
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) w.raw(", ");
        w.number(list[i], kWhat);
      }
      w.raw("]");
    };
    auto points = [&](const char* name, const std::vector<OvGePoint3d>& list) {
      w.key(name);
      w.raw("[");
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) w.raw(", ");
        w.point(list[i], kWhat);
      }
      w.raw("]");
    };
    // All four lists are written even when empty, so a spline without weights holds "weights": [].
    numbers("knots", x->knots);
    numbers("weights", x->weights);
    points("controlPoints", x->controlPoints);
    points("fitPoints", x->fitPoints);
  } else if (auto* x = kindOf<PointEntity>(&e)) {
    w.key("position"), w.point(x->position, kWhat);
  } else if (auto* x = kindOf<Text>(&e)) {
    w.key("position"), w.point(x->position, kWhat);
    w.key("height"), w.number(x->height, kWhat);
    w.key("rotation"), w.number(x->rotation, kWhat);
    w.key("text"), w.string(std::u16string_view(x->text));
    w.key("style"), w.string(std::u16string_view(x->style));
  }
}

void writeEntities(Writer& w, const Drawing& d) {
  w.raw("  \"entities\": [");
  bool first = true;
  for (const OvDbEntity* e : d.entities()) {
    // Skipped before the separator is written, so an erased entity leaves no stray comma.
    if (e->isErased()) continue;
    w.raw(first ? "\n    {\"type\": " : ",\n    {\"type\": ");
    first = false;
    w.string(std::u16string_view(e->typeName()));
    w.key("handle"), w.handle(handleOf(*e));
    w.key("layer"), w.string(std::u16string_view(e->layer()));
    w.key("color"), w.integer(e->colorIndex());
    writeGeometry(w, *e);
    w.extras(d.extraOf(e->objectId()));
    w.raw("}");
  }
  w.raw(first ? "],\n" : "\n  ],\n");
}

void writeItems(Writer& w, const OvDbXrecord& record) {
  w.raw("[");
  bool first = true;
  // A record without data has a null chain and gives [].
  for (const resbuf* n = OvDbObjectAccess::data(record); n; n = n->next) {
    w.raw(first ? "[" : ", [");
    first = false;
    w.integer(n->type);
    w.raw(", ");
    // The type code alone decides which field of the value is read; the code is written beside it
    // in the pair.
    switch (ovItemKind(n->type)) {
      case OvItemKind::Text:
        w.string(ovwin::wideView(n->value.text));
        break;
      case OvItemKind::Point:
        w.point(OvGePoint3d(n->value.point[0], n->value.point[1], n->value.point[2]), "a record");
        break;
      case OvItemKind::Real:
        w.number(n->value.real, "a record");
        break;
      case OvItemKind::Int16:
        w.integer(n->value.int16);
        break;
      case OvItemKind::Int32:
        w.integer(n->value.int32);
        break;
      case OvItemKind::None:
        // Keeps the pair at two elements when the code has no value kind.
        w.raw("null");
        break;
    }
    w.raw("]");
  }
  w.raw("]");
}

void writeObject(Writer& w, const Drawing& d, const OvDbObject& o, int depth);

// The depth is that of the line on which the opening brace stands, so members are indented one
// level more and entries two. The brace itself is not indented, as it follows its key.
void writeDictionary(Writer& w, const Drawing& d, const OvDbDictionary& dictionary, int depth) {
  w.raw("{\n");
  w.indent(depth + 1);
  w.raw("\"type\": \"DICTIONARY\",\n");
  w.indent(depth + 1);
  w.raw("\"handle\": ");
  w.string(std::u16string_view(handleText(handleOf(dictionary))));
  if (const RawMembers* extra = d.extraOf(dictionary.objectId())) {
    for (const auto& [name, value] : *extra) {
      w.raw(",\n");
      w.indent(depth + 1);
      w.string(name);
      w.raw(": ");
      w.raw(value);
    }
  }
  w.raw(",\n");
  w.indent(depth + 1);
  w.raw("\"entries\": {");
  bool first = true;
  for (OvDbDictionaryIterator it(dictionary); !it.done(); it.next()) {
    // An entry whose id finds no object is left out, again before its comma.
    const OvDbObject* child = d.find(it.objectId());
    if (!child) continue;
    w.raw(first ? "\n" : ",\n");
    first = false;
    w.indent(depth + 2);
    w.string(ovwin::wideView(it.name()));
    w.raw(": ");
    // The recursion keeps no record of where it has been, so it relies on the dictionaries forming
    // a tree.
    writeObject(w, d, *child, depth + 2);
  }
  if (!first) {
    w.raw("\n");
    w.indent(depth + 1);
  }
  w.raw("}\n");
  w.indent(depth);
  w.raw("}");
}

void writeObject(Writer& w, const Drawing& d, const OvDbObject& o, int depth) {
  if (auto* dictionary = dynamic_cast<const OvDbDictionary*>(&o)) {
    writeDictionary(w, d, *dictionary, depth);
  } else if (auto* record = dynamic_cast<const OvDbXrecord*>(&o)) {
    w.raw("{\"type\": \"XRECORD\", \"handle\": ");
    w.string(std::u16string_view(handleText(handleOf(o))));
    w.key("items");
    writeItems(w, *record);
    w.extras(d.extraOf(o.objectId()));
    w.raw("}");
  } else if (auto* foreign = kindOf<ForeignObject>(&o)) {
    // The record is already a complete object, so no type, handle or extras are added around it.
    w.raw(foreign->record);
  } else {
    // The caller has already written the entry's name, so some value must follow.
    w.raw("null");
  }
}

}  // namespace

// On failure the text is left empty and why holds the reason; on success why is not touched.
bool writeDrawing(const Drawing& d, std::string& text, std::u16string& why) {
  text.clear();
  // Only an estimate to save regrowth: 100 entities reserve 4096 + 19200 = 23296 bytes.
  text.reserve(4096 + d.entities().size() * 192);
  Writer w(text);
  w.raw("{\n  \"format\": ");
  w.string(kFormatName);
  w.raw(",\n  \"version\": ");
  w.integer(kFormatVersion);
  w.raw(",\n  \"nextHandle\": ");
  w.string(std::u16string_view(handleText(d.nextHandle())));
  w.raw(",\n");
  writeHeader(w, d);
  writeLayers(w, d);
  writeEntities(w, d);
  w.raw("  \"objects\": ");
  // The root dictionary is dereferenced without a test, so the drawing must have one. No comma
  // follows it, which is why each extra member below starts with one.
  writeDictionary(w, d, *d.namedObjects(), 1);
  for (const auto& [name, value] : d.extra()) {
    w.raw(",\n  ");
    w.string(name);
    w.raw(": ");
    w.raw(value);
  }
  w.raw("\n}\n");
  if (w.failed()) {
    why = w.why();
    text.clear();
    return false;
  }
  return true;
}

}  // namespace ovhost::db
