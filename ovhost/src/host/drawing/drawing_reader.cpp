// Reading a drawing file. simdjson parses the text; when it refuses it, a second pass with
// nlohmann's parser finds the line and column to report. Every member is checked for its
// type and value while the drawing is built, and the first problem ends the reading with its
// path; the caller's drawings are never touched, as the result is a new drawing.
#include <simdjson.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "drawing/drawing_file.h"
#include "drawing/entities.h"
#include "drawing/object_access.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace ovhost::db {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

// The named-objects dictionary is level 1 and a dictionary directly inside it level 2, so one at
// level 101 is refused. The limit bounds the recursion between readDictionaryBody and readEntry.
// Each level uses two JSON levels, the dictionary's object and its entries object, so 100
// dictionaries stay well inside the parser's own limit of 1024.
constexpr int kMaxDictionaryDepth = 100;

// Where a member stands in the file, as the chain of its parents; made into text only for
// a problem's message, so that reading a large file builds no paths.
struct Where {
  // Gives an empty path, used for a problem that has no single place, such as a handle used twice;
  // readDrawing then reports the reason without a path before it.
  Where() = default;
  // A member at the top level.
  Where(const char* topKey) : key(topKey) {}  // NOLINT: paths are written as their text
  // Only the address of the parent and a view of the key are kept, so both must outlive this
  // object. Callers meet this by building the chain on the stack of nested calls, with the
  // top-level names as statics.
  Where(const Where* p, std::string_view k, std::size_t i = std::string::npos)
      : parent(p), key(k), index(i) {}
  const Where* parent = nullptr;
  std::string_view key;
  // npos marks a named member. A list item has its index here and an empty key.
  std::size_t index = std::string::npos;
  // Works from the root down. The value of the third item of a record named ABC comes out as
  // objects.entries.ABC.items[2][1]: names are joined by dots, indexes are added in brackets
  // without one.
  std::string text() const {
    std::string s = parent ? parent->text() : std::string();
    if (index != std::string::npos) {
      s += "[" + std::to_string(index) + "]";
    } else if (!key.empty()) {
      // The first name gets no dot ahead of it, so a top-level member reads as "layers" and not
      // ".layers".
      if (!s.empty()) s += ".";
      s += key;
    }
    return s;
  }
};

// A problem found while reading: its path in the file and what is wrong.
struct Problem {
  // Owned text and not a Where, since the chain of parents is gone from the stack by the time
  // readDrawing asks for the problem.
  std::string path;
  std::string what;
};

// The position of the first syntax error, found by nlohmann's SAX parser.
struct SyntaxFinder : nlohmann::json_sax<nlohmann::json> {
  std::size_t position = 0;
  std::string message;
  // Returning true tells the parser to go on. The values themselves are of no interest here, so
  // each callback accepts what it is given and only parse_error records something.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // Returning false stops at the first error. The message is copied because the exception belongs
  // to the parser.
  bool parse_error(std::size_t p, const std::string&,
                   const nlohmann::detail::exception& e) override {
    position = p;
    message = e.what();
    return false;
  }
};

// Turns simdjson's refusal into a message with a position. The text is parsed again in full, a
// cost paid only for a file that is refused anyway.
std::string syntaxError(std::string_view text, simdjson::error_code code) {
  // Answered before the second pass, as this is a limit of the first parser and not a mistake in
  // the syntax that another parser would find.
  if (code == simdjson::DEPTH_ERROR) return "the file nests deeper than 1024 levels";
  SyntaxFinder finder;
  const bool accepted = nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
  // The two parsers need not agree. When the second one finds nothing to object to there is no
  // position to give, so the first one's own description is used.
  if (accepted || finder.message.empty()) {
    return std::string("the file is not JSON that this host reads: ") +
           simdjson::error_message(code);
  }
  // nlohmann counts the byte after the offending one; report the line and column of that one.
  const std::size_t at = std::min(finder.position > 0 ? finder.position - 1 : 0, text.size());
  // Both count from 1. In {"a":x} the x is at offset 5: the loop passes five bytes and leaves
  // column 6. Columns count bytes, so a character of two bytes in UTF-8 advances the column by
  // two.
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string message = finder.message;
  // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
  const std::size_t colon = message.find(": ");
  // Cuts the parser's own prefix with its position, as the line and column worked out above take
  // its place. A message without a colon and space is kept whole.
  if (colon != std::string::npos) message = message.substr(colon + 2);
  return "the file is not JSON: at line " + std::to_string(line) + ", column " +
         std::to_string(column) + ": " + message;
}

// Fills one new drawing from a parsed file. The read methods return false after fail() has noted
// the reason, and each caller passes that false straight up, so a half-filled drawing is possible
// and must be dropped when readRoot returns false. One Reader serves one file, since its handles
// and layer names gather over the whole reading.
class Reader {
 public:
  Reader(Drawing& d) : d_(d) {}

  // Always returns false, so that a check can end with "return fail(...)". The path is made into
  // text here, while the chain of parents still exists.
  bool fail(const Where& where, const std::string& what) {
    // The first problem wins: a later call while the false travels up would otherwise replace the
    // precise path with a vaguer one.
    if (!problem_) problem_ = Problem{where.text(), what};
    return false;
  }
  // Call it only after readRoot has returned false; without a noted problem the optional is empty
  // and must not be read.
  const Problem& problem() const { return *problem_; }

  bool readRoot(const object& root);

 private:
  // Typed members.
  bool text(element v, const Where& path, std::u16string& out) {
    std::string_view s;
    // simdjson's get() returns an error code, where 0 is success, so a true condition means that
    // the value has another type. The checks in this class all read that way.
    if (v.get_string().get(s)) return fail(path, "expected a text");
    out = ovwin::fromUtf8(s);
    return true;
  }
  bool real(element v, const Where& path, double& out) {
    // A whole number is accepted as well, since simdjson converts integers to double: a radius
    // written as 5 reads as 5.0.
    if (v.get_double().get(out) || !std::isfinite(out)) return fail(path, "expected a number");
    return true;
  }
  bool integer(element v, const Where& path, std::int64_t& out) {
    // A number written with a fraction or an exponent is no integer to simdjson, so 5.0 is refused
    // here, as is one beyond 64 bits.
    if (v.get_int64().get(out)) return fail(path, "expected a whole number");
    return true;
  }
  bool integerIn(element v, const Where& path, long long low, long long high, int& out) {
    std::int64_t i = 0;
    if (!integer(v, path, i)) return false;
    // The range is checked on the 64-bit value before it is narrowed. Callers must pass limits
    // that fit an int, or the cast below could change the value.
    if (i < low || i > high) {
      return fail(path, "expected a whole number from " + std::to_string(low) + " to " +
                            std::to_string(high));
    }
    out = static_cast<int>(i);
    return true;
  }
  bool flag(element v, const Where& path, bool& out) {
    if (v.get_bool().get(out)) return fail(path, "expected true or false");
    return true;
  }
  bool point(element v, const Where& path, OvGePoint3d& out) {
    array a;
    // A list of two numbers leaves the third at 0, so [1, 2] becomes the point 1, 2, 0.
    double c[3] = {0, 0, 0};
    std::size_t n = 0;
    if (!v.get_array().get(a)) {
      for (element x : a) {
        // The test for a fourth number comes first and keeps c[3], which does not exist, from
        // being written.
        if (n == 3 || x.get_double().get(c[n]) || !std::isfinite(c[n])) {
          // 4 stands for any bad content, be it too many numbers or one of the wrong type, so that
          // the one check after the loop covers them all. A value that is no list leaves n at 0
          // and fails there too.
          n = 4;
          break;
        }
        ++n;
      }
    }
    if (n < 2 || n > 3) return fail(path, "expected a point: a list of 2 or 3 numbers");
    out = OvGePoint3d(c[0], c[1], c[2]);
    return true;
  }
  // Besides reading the handle it records it for checkHandles, so a caller must use this exactly
  // for handles that objects of the drawing will carry, or take the entry off again.
  bool handle(element v, const Where& path, std::uint64_t& out) {
    std::string_view s;
    if (v.get_string().get(s) || !parseHandle(ovwin::fromUtf8(s), out)) {
      return fail(path, "expected a handle: 1 to 16 hexadecimal digits, not 0");
    }
    handles_.push_back(out);
    return true;
  }
  // Gives a value's JSON text without the white space between its tokens, the form in which
  // unmodelled members are kept.
  static std::string minified(element v) { return simdjson::minify(v); }

  bool readHeader(element v);
  bool readLayers(element v);
  bool readEntities(element v);
  bool readEntity(const object& o, const Where& path);
  // Sets known to false when the entity's kind has no member called key; the caller then keeps the
  // member as raw text. The return value speaks only of problems, so an unknown member gives true.
  bool readGeometry(OvDbEntity& e, std::string_view key, element v, const Where& path, bool& known);
  bool readDictionaryBody(const object& o, const Where& path, OvDbDictionary& into, int depth);
  bool readEntry(element v, const Where& path, OvDbDictionary& into, const std::u16string& name,
                 int depth);
  void addEntry(OvDbDictionary& into, const std::u16string& name, OvDbObject* object,
                std::uint64_t h);
  // On success the chain passes to the caller, and an empty list gives a null chain. On failure
  // what was built is released and chain is null.
  bool readItems(element v, const Where& path, resbuf*& chain);
  bool checkHandles();

  Drawing& d_;
  std::optional<Problem> problem_;
  // Handles of the objects read so far, in file order until checkHandles sorts them; the largest
  // also decides the drawing's next handle.
  std::vector<std::uint64_t> handles_;
  // The text of the last layer name read, to spare converting the same name each time.
  std::string lastLayer8_;
  // The converted form of lastLayer8_. The two must change together; both start empty, so they
  // agree before the first entity.
  std::u16string lastLayer_;
  // The layers that entities name, in the order met, added to the table once the whole file
  // is read: the file's own layer list comes first, wherever it stands among the members.
  std::vector<std::u16string> entityLayers_;
};

bool Reader::readRoot(const object& root) {
  std::string_view format;
  element formatValue;
  // Format and version are looked up by name ahead of the loop, so they are judged before anything
  // else wherever they stand in the file. A file of another kind then gets this message and not a
  // complaint about some member.
  if (root["format"].get(formatValue) || formatValue.get_string().get(format) ||
      format != kFormatName) {
    return fail("format", "not a drawing: the file does not say \"format\": \"" +
                              std::string(kFormatName) + "\"");
  }
  element versionValue;
  std::int64_t version = 0;
  if (root["version"].get(versionValue) || versionValue.get_int64().get(version) || version < 1) {
    return fail("version", "expected the format's version, a whole number from 1");
  }
  // Refused outright, since a later version may give known members another meaning. The keeping of
  // unknown members covers only additions within a version this host reads.
  if (version > kFormatVersion) {
    return fail("version", "the drawing is in version " + std::to_string(version) +
                               " of the format, made by a later host; this host reads version " +
                               std::to_string(kFormatVersion));
  }
  bool haveObjects = false;
  std::uint64_t next = 0;
  // The file's layer table replaces the new drawing's; layer 0 is added when it lacks one.
  d_.layers().clear();
  for (auto [k, v] : root) {
    if (k == "format" || k == "version") continue;
    if (k == "nextHandle") {
      if (!handle(v, "nextHandle", next)) return false;
      // handle() has recorded it with the objects' handles. Left there, it would count towards the
      // highest handle in use and could be reported as used twice.
      handles_.pop_back();  // not an object's
    } else if (k == "header") {
      if (!readHeader(v)) return false;
    } else if (k == "layers") {
      if (!readLayers(v)) return false;
    } else if (k == "entities") {
      if (!readEntities(v)) return false;
    } else if (k == "objects") {
      object o;
      if (v.get_object().get(o)) return fail("objects", "expected the named-objects dictionary");
      std::string_view type;
      element typeValue;
      // The type and the handle are taken before the body, because readDictionaryBody skips both
      // and relies on its caller for them.
      if (o["type"].get(typeValue) || typeValue.get_string().get(type) || type != "DICTIONARY") {
        return fail("objects.type", "expected \"DICTIONARY\"");
      }
      element handleValue;
      std::uint64_t h = 0;
      if (o["handle"].get(handleValue)) return fail("objects.handle", "an object needs its handle");
      if (!handle(handleValue, "objects.handle", h)) return false;
      OvDbDictionary& nod = *d_.namedObjects();
      // The drawing made this dictionary itself, with a handle of its own. It keeps its object id,
      // which its entries will name as their owner, and takes the handle that the file gives.
      OvDbObjectAccess::attach(nod, &d_, nod.objectId().value, h);
      if (!readDictionaryBody(o, "objects", nod, 1)) return false;
      haveObjects = true;
    } else {
      // A member this host does not know is no error: it is kept so that saving the drawing does
      // not lose it.
      d_.extra().emplace_back(std::string(k), minified(v));
    }
  }
  // Without an objects member the dictionary keeps the handle that the new drawing gave it. It has
  // to take part in the check, as an entity in the file may carry the same one.
  if (!haveObjects) handles_.push_back(handleOf(*d_.namedObjects()));
  for (const std::u16string& name : entityLayers_)
    d_.ensureLayer(name);
  // Runs after the entities' layers are added, so layer 0 is made here only if neither the list
  // nor an entity named it. It goes to the front of the table.
  if (!d_.findLayer(u"0")) d_.layers().insert(d_.layers().begin(), Layer{u"0"});
  if (!checkHandles()) return false;
  std::uint64_t highest = 0;
  for (std::uint64_t h : handles_)
    highest = std::max(highest, h);
  // The file's value is used unless it is too low. With a highest handle of 2A and a stored next
  // handle of 10, both hexadecimal, the drawing goes on at 2B; a stored 40 stays 40. A file
  // without the member leaves next at 0, so the highest handle decides.
  d_.setNextHandle(std::max(next, highest + 1));
  return true;
}

// Runs once at the end, when all handles are known: members may come in any order, so the
// dictionary's real handle may be read after the entities. Sorting puts equal handles side by
// side, which finds a repeat without comparing every pair.
bool Reader::checkHandles() {
  std::sort(handles_.begin(), handles_.end());
  auto twice = std::adjacent_find(handles_.begin(), handles_.end());
  if (twice != handles_.end()) {
    return fail(Where{},
                "the handle " + ovwin::toUtf8(handleText(*twice)) + " is used by two objects");
  }
  return true;
}

bool Reader::readHeader(element v) {
  object o;
  if (v.get_object().get(o)) return fail("header", "expected an object of variables");
  for (auto [k, value] : o) {
    // Static because the paths below point to it, and one serves every call.
    static const Where header("header");
    const Where path(&header, k);
    const SysvarDef* def = findSysvar(ovwin::fromUtf8(k));
    // These names are kept as raw members instead of being set: unknown ones, variables not stored
    // per drawing, DRAWINGNAME, and a name whose spelling differs from the definition's. The last
    // test compares the exact text, so another letter case counts as unmodelled too.
    if (!def || !def->perDrawing || std::u16string_view(def->name) == u"DRAWINGNAME" ||
        ovwin::toUtf8(def->name) != k) {
      d_.headerExtra().emplace_back(std::string(k), minified(value));
      continue;
    }
    SysvarValue sv;
    sv.kind = def->kind;
    bool ok = true;
    switch (def->kind) {
      case SysvarValue::Kind::Short: {
        std::int64_t i = 0;
        ok = integer(value, path, i);
        // Clamped before the narrowing, so that a huge number cannot wrap round to a plausible
        // one: 4294967297 would become 1 in 32 bits, but arrives as 100000 for the check below to
        // judge.
        sv.integer = static_cast<int>(std::clamp<std::int64_t>(i, -100000, 100000));
        break;
      }
      case SysvarValue::Kind::Real:
        ok = real(value, path, sv.real);
        break;
      case SysvarValue::Kind::Text:
        ok = text(value, path, sv.text);
        break;
      case SysvarValue::Kind::Point: {
        OvGePoint3d p;
        ok = point(value, path, p);
        sv.point[0] = p.x, sv.point[1] = p.y, sv.point[2] = p.z;
        break;
      }
    }
    // A value of the wrong type has been reported already, and sv may hold nothing useful, so it
    // must not reach the check or the header.
    if (!ok) return false;
    // An empty text means that the value is acceptable. The type is right by now; this asks the
    // variable's own rules.
    const std::u16string why = checkSysvarValue(*def, sv);
    if (!why.empty()) {
      return fail(path, ovwin::toUtf8(why) + " (from " + std::to_string(def->minimum) + " to " +
                            std::to_string(def->maximum) + ")");
    }
    d_.header().set(*def, std::move(sv));
  }
  return true;
}

bool Reader::readLayers(element v) {
  array a;
  if (v.get_array().get(a)) return fail("layers", "expected a list of layers");
  std::size_t i = 0;
  for (element x : a) {
    static const Where layers("layers");
    const Where path(&layers, {}, i++);
    object o;
    if (x.get_object().get(o)) return fail(path, "expected a layer object");
    // Starts from the defaults of Layer, so a member that the file leaves out, other than the
    // name, keeps its default value.
    Layer layer;
    bool named = false;
    for (auto [k, value] : o) {
      const Where p{&path, k};
      if (k == "name") {
        if (!text(value, p, layer.name)) return false;
        if (!validLayerName(layer.name)) return fail(p, "expected a layer name");
        named = true;
      } else if (k == "color") {
        if (!integerIn(value, p, 1, 255, layer.color)) return false;
      } else if (k == "linetype") {
        if (!text(value, p, layer.linetype)) return false;
      } else if (k == "off") {
        if (!flag(value, p, layer.off)) return false;
      } else if (k == "frozen") {
        if (!flag(value, p, layer.frozen)) return false;
      } else if (k == "locked") {
        if (!flag(value, p, layer.locked)) return false;
      } else {
        layer.extra.emplace_back(std::string(k), minified(value));
      }
    }
    // Checked after the loop, as the name may stand anywhere in the object. An empty list of
    // members also ends here.
    if (!named) return fail(Where{&path, "name"}, "a layer needs a name");
    // The table holds only layers listed before this one, because those that entities name are
    // added later. An entity that uses a layer ahead of the list therefore does not make it a
    // duplicate.
    if (d_.findLayer(layer.name)) return fail(Where{&path, "name"}, "the layer is listed twice");
    d_.layers().push_back(std::move(layer));
  }
  return true;
}

bool Reader::readEntities(element v) {
  array a;
  if (v.get_array().get(a)) return fail("entities", "expected a list of entities");
  std::size_t i = 0;
  for (element x : a) {
    static const Where entities("entities");
    const Where path(&entities, {}, i++);
    object o;
    if (x.get_object().get(o)) return fail(path, "expected an entity object");
    if (!readEntity(o, path)) return false;
  }
  return true;
}

// Builds one entity and hands it to the drawing only when it has passed every check. Until then
// the unique_ptr owns it, so each early return frees it.
bool Reader::readEntity(const object& o, const Where& path) {
  element typeValue;
  std::string_view type;
  if (o["type"].get(typeValue) || typeValue.get_string().get(type) || type.empty()) {
    return fail(Where{&path, "type"}, "an entity needs its type");
  }
  // The modelled types are written in capitals; any other spelling is a foreign type.
  std::unique_ptr<OvDbEntity> e;
  for (const char* kind :
       {"LINE", "CIRCLE", "ARC", "POLYLINE", "ELLIPSE", "SPLINE", "POINT", "TEXT"}) {
    // "Line" matches none of the kinds and so becomes a foreign entity, its geometry kept as raw
    // text.
    if (type == kind) e = makeEntity(ovwin::fromUtf8(type));
  }
  const bool modelled = e != nullptr;
  if (!modelled) e = std::make_unique<ForeignEntity>(ovwin::fromUtf8(type));
  std::uint64_t h = 0;
  bool haveHandle = false;
  RawMembers extra;
  // The modelled members read, for the check that none required is missing.
  std::string_view seen[16];
  std::size_t seenCount = 0;
  for (auto [k, value] : o) {
    const Where p{&path, k};
    if (k == "type") continue;
    if (k == "handle") {
      if (!handle(value, p, h)) return false;
      haveHandle = true;
    } else if (k == "layer") {
      std::string_view s;
      if (value.get_string().get(s)) return fail(p, "expected a layer name");
      // Runs of entities on one layer are common, so the conversion is skipped when the UTF-8 text
      // is the same as last time.
      if (s != lastLayer8_) {
        lastLayer8_ = s;
        lastLayer_ = ovwin::fromUtf8(s);
      }
      if (!validLayerName(lastLayer_)) return fail(p, "expected a layer name");
      OvDbObjectAccess::setLayer(*e, lastLayer_);
    } else if (k == "color") {
      int color = 0;
      if (!integerIn(value, p, 0, 256, color)) return false;
      // Layer and color are read for foreign entities too, so these two can be used on a kind that
      // the host does not model.
      OvDbObjectAccess::setColor(*e, color);
    } else {
      bool known = false;
      // For a foreign entity the call is skipped and known stays false, which sends every
      // remaining member to extra.
      if (modelled && !readGeometry(*e, k, value, p, known)) return false;
      if (known) {
        if (seenCount < std::size(seen)) seen[seenCount++] = k;
      } else {
        extra.emplace_back(std::string(k), minified(value));
      }
    }
  }
  if (!haveHandle) return fail(Where{&path, "handle"}, "an entity needs its handle");
  // The members without which an entity of its kind is not whole.
  static const std::pair<const char*, std::vector<std::string_view>> kRequired[] = {
      {"LINE", {"start", "end"}},
      {"CIRCLE", {"center", "radius"}},
      {"ARC", {"center", "radius", "startAngle", "endAngle"}},
      {"POLYLINE", {"vertices"}},
      {"ELLIPSE", {"center", "majorAxis", "ratio"}},
      {"SPLINE", {"degree", "knots", "controlPoints"}},
      {"POINT", {"position"}},
      {"TEXT", {"position", "height", "text"}},
  };
  // The values are judged after the loop, as the members may come in any order and some rules
  // involve several of them. Foreign entities are exempt, since nothing is known about what they
  // need.
  if (modelled) {
    for (const auto& [kind, names] : kRequired) {
      if (type != kind) continue;
      for (std::string_view name : names) {
        if (std::find(seen, seen + seenCount, name) == seen + seenCount) {
          return fail(Where{&path, name}, "a " + std::string(type) + " needs this member");
        }
      }
    }
    std::u16string why;
    // Written as not above 0 instead of at most 0, which would also refuse a value that is not a
    // number.
    if (auto* c = kindOf<Circle>(e.get()); c && !(c->radius > 0)) {
      return fail(Where{&path, "radius"}, "the radius must be above 0");
    }
    if (auto* a = kindOf<Arc>(e.get()); a && !(a->radius > 0)) {
      return fail(Where{&path, "radius"}, "the radius must be above 0");
    }
    if (auto* x = kindOf<Ellipse>(e.get())) {
      if (!(x->ratio > 0 && x->ratio <= 1)) {
        return fail(Where{&path, "ratio"}, "the ratio must be above 0 and at most 1");
      }
      const OvGeVector3d& m = x->majorAxis;
      if (!(m.x * m.x + m.y * m.y + m.z * m.z > 0)) {
        return fail(Where{&path, "majorAxis"}, "the major axis must not be 0");
      }
    }
    // For example, a spline of degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots. The
    // problem gets the entity's path, as no single member is to blame.
    if (auto* s = kindOf<Spline>(e.get()); s && !s->consistent()) {
      return fail(path,
                  "the knots must be one more than the control points and the degree "
                  "together, in order, with no weight or a positive one per control point");
    }
    // A height of 0 is accepted, unlike a radius of 0.
    if (auto* t = kindOf<Text>(e.get()); t && t->height < 0) {
      return fail(Where{&path, "height"}, "the height must not be negative");
    }
    if (auto* pl = kindOf<Polyline>(e.get()); pl && pl->vertices.empty()) {
      return fail(Where{&path, "vertices"}, "a polyline needs a vertex");
    }
  }
  // Entities in a row often share a layer: it is noted only when it changes.
  if (entityLayers_.empty() || entityLayers_.back() != e->layer())
    entityLayers_.emplace_back(e->layer());
  // The layer had to be noted before this line, since e is empty after the move. The extra members
  // are filed under the object id, which exists only once the entity is in the drawing.
  OvDbEntity* added = d_.appendEntity(std::move(e), h);
  if (!extra.empty()) d_.setExtraOf(added->objectId(), std::move(extra));
  return true;
}

bool Reader::readGeometry(OvDbEntity& e, std::string_view k, element v, const Where& p,
                          bool& known) {
  // Assumed until proven otherwise: every branch for a matching name returns directly, and only a
  // name that matched nothing reaches the end, where it is set to false.
  known = true;
  auto points = [&](std::vector<OvGePoint3d>& out) {
    array a;
    if (v.get_array().get(a)) return fail(p, "expected a list of points");
    std::size_t i = 0;
    for (element x : a) {
      OvGePoint3d pt;
      // The temporary path lives until point() returns, which is long enough, as a problem turns
      // it into text at once.
      if (!point(x, Where{&p, {}, i++}, pt)) return false;
      out.push_back(pt);
    }
    return true;
  };
  auto numbers = [&](std::vector<double>& out) {
    array a;
    if (v.get_array().get(a)) return fail(p, "expected a list of numbers");
    std::size_t i = 0;
    for (element x : a) {
      double r = 0;
      if (!real(x, Where{&p, {}, i++}, r)) return false;
      out.push_back(r);
    }
    return true;
  };
  if (auto* x = kindOf<Line>(&e)) {
    if (k == "start") return point(v, p, x->start);
    if (k == "end") return point(v, p, x->end);
  } else if (auto* x = kindOf<Circle>(&e)) {
    if (k == "center") return point(v, p, x->center);
    if (k == "radius") return real(v, p, x->radius);
  } else if (auto* x = kindOf<Arc>(&e)) {
    if (k == "center") return point(v, p, x->center);
    if (k == "radius") return real(v, p, x->radius);
    if (k == "startAngle") return real(v, p, x->startAngle);
    if (k == "endAngle") return real(v, p, x->endAngle);
  } else if (auto* x = kindOf<Polyline>(&e)) {
    if (k == "closed") return flag(v, p, x->closed);
    if (k == "elevation") return real(v, p, x->elevation);
    if (k == "vertices") {
      array a;
      if (v.get_array().get(a)) return fail(p, "expected a list of vertices");
      std::size_t i = 0;
      for (element vertex : a) {
        const Where vp{&p, {}, i++};
        array c;
        // The third number is the bulge and stays 0 when left out: [10, 5] is the vertex 10, 5
        // with bulge 0.
        double n[3] = {0, 0, 0};
        std::size_t count = 0;
        if (!vertex.get_array().get(c)) {
          for (element number : c) {
            // The same scheme as in point(): the count is tested before n is indexed, and 4 marks
            // a bad vertex.
            if (count == 3 || number.get_double().get(n[count]) || !std::isfinite(n[count])) {
              count = 4;
              break;
            }
            ++count;
          }
        }
        if (count < 2 || count > 3) {
          return fail(vp, "expected a vertex: x, y and optionally the bulge");
        }
        x->vertices.push_back({n[0], n[1], n[2]});
      }
      return true;
    }
  } else if (auto* x = kindOf<Ellipse>(&e)) {
    if (k == "center") return point(v, p, x->center);
    if (k == "majorAxis") {
      OvGePoint3d a;
      // Read as a point, so the axis may be given with two numbers, its z then being 0.
      if (!point(v, p, a)) return false;
      x->majorAxis = OvGeVector3d(a.x, a.y, a.z);
      return true;
    }
    if (k == "ratio") return real(v, p, x->ratio);
    if (k == "startParam") return real(v, p, x->startParam);
    if (k == "endParam") return real(v, p, x->endParam);
  } else if (auto* x = kindOf<Spline>(&e)) {
    if (k == "degree") return integerIn(v, p, 1, 64, x->degree);
    if (k == "closed") return flag(v, p, x->closed);
    if (k == "periodic") return flag(v, p, x->periodic);
    if (k == "rational") return flag(v, p, x->rational);
    if (k == "knots") return numbers(x->knots);
    if (k == "weights") return numbers(x->weights);
    if (k == "controlPoints") return points(x->controlPoints);
    if (k == "fitPoints") return points(x->fitPoints);
  } else if (auto* x = kindOf<PointEntity>(&e)) {
    if (k == "position") return point(v, p, x->position);
  } else if (auto* x = kindOf<Text>(&e)) {
    if (k == "position") return point(v, p, x->position);
    if (k == "height") return real(v, p, x->height);
    if (k == "rotation") return real(v, p, x->rotation);
    if (k == "text") return text(v, p, x->text);
    if (k == "style") {
      if (!text(v, p, x->style)) return false;
      // An empty style is refused, whereas leaving the member out keeps the entity's own default.
      return !x->style.empty() || fail(p, "expected a style name");
    }
  }
  known = false;
  return true;
}

// Puts a new object into the drawing and into a dictionary. The drawing owns it from here on, so a
// caller that fails later has nothing to free.
void Reader::addEntry(OvDbDictionary& into, const std::u16string& name, OvDbObject* object,
                      std::uint64_t h) {
  // Must come first: the entry below refers to the object by an id that adopt gives it.
  d_.adopt(object, h);
  OvDbObjectAccess::setOwner(*object, into.objectId().value);
  auto& e = OvDbObjectAccess::entries(into);
  std::u16string key = name;
  for (char16_t& c : key)
    c = ovwin::upperUnit(c);
  // The list keeps the name as written and the order of the file, while the index maps the
  // upper-case name to the place in the list: "Grp" as the third entry is found under "GRP" at 2.
  // The emplace would leave an existing key alone, so the caller has to rule out repeated names
  // first.
  e.list.push_back({name, object->objectId().value});
  e.index.emplace(std::move(key), e.list.size() - 1);
}

bool Reader::readDictionaryBody(const object& o, const Where& path, OvDbDictionary& into,
                                int depth) {
  if (depth > kMaxDictionaryDepth) {
    return fail(path,
                "dictionaries nest deeper than " + std::to_string(kMaxDictionaryDepth) + " levels");
  }
  bool haveEntries = false;
  RawMembers extra;
  // Unlike an entity's members, these are partly stored at once: entries go into the dictionary as
  // they are met, and a problem further on leaves them there until the whole drawing is dropped.
  for (auto [k, value] : o) {
    const Where p{&path, k};
    if (k == "type" || k == "handle") continue;
    if (k != "entries") {
      extra.emplace_back(std::string(k), minified(value));
      continue;
    }
    // Noted even for an empty object, so a dictionary without entries is valid as long as it says
    // so; leaving the member out is not.
    haveEntries = true;
    object entries;
    if (value.get_object().get(entries)) return fail(p, "expected an object of entries");
    for (auto [name, child] : entries) {
      const Where cp{&p, name};
      const std::u16string wide = ovwin::fromUtf8(name);
      if (wide.empty()) return fail(cp, "an entry needs a name");
      // Tested before the child is read, because addEntry relies on the name being new.
      if (into.has(wide.c_str())) return fail(cp, "the name is listed twice");
      // The child is one level deeper. readEntry hands this depth on unchanged if the child is a
      // dictionary, so a level is counted once.
      if (!readEntry(child, cp, into, wide, depth + 1)) return false;
    }
  }
  if (!haveEntries) return fail(Where{&path, "entries"}, "a dictionary needs its entries");
  if (!extra.empty()) d_.setExtraOf(into.objectId(), std::move(extra));
  return true;
}

bool Reader::readEntry(element v, const Where& path, OvDbDictionary& into,
                       const std::u16string& name, int depth) {
  object o;
  if (v.get_object().get(o)) return fail(path, "expected an object");
  element typeValue;
  std::string_view type;
  if (o["type"].get(typeValue) || typeValue.get_string().get(type) || type.empty()) {
    return fail(Where{&path, "type"}, "an object needs its type");
  }
  element handleValue;
  std::uint64_t h = 0;
  if (o["handle"].get(handleValue))
    return fail(Where{&path, "handle"}, "an object needs its handle");
  if (!handle(handleValue, Where{&path, "handle"}, h)) return false;
  if (type == "DICTIONARY") {
    auto* dictionary = new OvDbDictionary();
    // Added before its body is read: the children need its object id as their owner, and the
    // drawing already owns it if the body has a problem.
    addEntry(into, name, dictionary, h);
    return readDictionaryBody(o, path, *dictionary, depth);
  }
  if (type != "XRECORD") {
    // The object's whole JSON text is kept, its type and handle included, and its members are not
    // checked. Only the type and handle were needed to place it in the drawing.
    addEntry(into, name, new ForeignObject(ovwin::fromUtf8(type), minified(v)), h);
    return true;
  }
  auto* record = new OvDbXrecord();
  addEntry(into, name, record, h);
  RawMembers extra;
  bool haveItems = false;
  for (auto [k, value] : o) {
    if (k == "type" || k == "handle") continue;
    if (k == "items") {
      resbuf* chain = nullptr;
      if (!readItems(value, Where{&path, k}, chain)) return false;
      // The chain belongs to the record from here on, so nothing below has to release it.
      OvDbObjectAccess::setData(*record, chain);
      haveItems = true;
    } else {
      extra.emplace_back(std::string(k), minified(value));
    }
  }
  if (!haveItems) return fail(Where{&path, "items"}, "a record needs its items");
  if (!extra.empty()) d_.setExtraOf(record->objectId(), std::move(extra));
  return true;
}

bool Reader::readItems(element v, const Where& path, resbuf*& chain) {
  array a;
  if (v.get_array().get(a)) return fail(path, "expected a list of [group code, value] items");
  // Points at the place where the next node goes: first the caller's chain, then the next field of
  // the last node. Appending so keeps the file's order without a special case for the first item.
  resbuf** link = &chain;
  std::size_t i = 0;
  bool ok = true;
  for (element x : a) {
    const Where p{&path, {}, i++};
    array pairArray;
    element codeValue;
    element value;
    std::int64_t code = 0;
    // The size is tested before the two items are fetched, so a list of one or three values is
    // refused as well as something that is no list.
    if (x.get_array().get(pairArray) || pairArray.size() != 2 || pairArray.at(0).get(codeValue) ||
        pairArray.at(1).get(value)) {
      ok = fail(p, "expected an item: [group code, value]");
      break;
    }
    // The range comes before ovItemKind, so that the narrowing to int cannot turn a huge code into
    // a valid one.
    if (codeValue.get_int64().get(code) || code < 0 || code >= 5000 ||
        ovItemKind(static_cast<int>(code)) == OvItemKind::None) {
      ok = fail(p, "expected a group code that a record can hold (docs/drawings.md)");
      break;
    }
    resbuf* n = ovutNewRb(static_cast<int>(code));
    if (!n) {
      ok = fail(p, "insufficient memory");
      break;
    }
    *link = n;
    // The node is linked before its value is read, so that releasing the chain after a bad value
    // frees this node too.
    link = &n->next;
    const Where vp{&p, {}, 1};
    switch (ovItemKind(static_cast<int>(code))) {
      case OvItemKind::Text: {
        std::u16string t;
        ok = text(value, vp, t);
        // Set to null on failure as well, so the release below finds no stray pointer in a text
        // item.
        n->value.text = ok ? ovutDupText(t.c_str()) : nullptr;
        if (ok && !n->value.text) ok = fail(vp, "insufficient memory");
        break;
      }
      case OvItemKind::Point: {
        OvGePoint3d pt;
        ok = point(value, vp, pt);
        n->value.point[0] = pt.x, n->value.point[1] = pt.y, n->value.point[2] = pt.z;
        break;
      }
      case OvItemKind::Real:
        ok = real(value, vp, n->value.real);
        break;
      case OvItemKind::Int16: {
        int k = 0;
        // Checked against the item's own width, so 40000 is reported as a problem and not stored
        // as -25536.
        ok = integerIn(value, vp, -32768, 32767, k);
        n->value.int16 = static_cast<std::int16_t>(k);
        break;
      }
      case OvItemKind::Int32: {
        int k = 0;
        ok = integerIn(value, vp, INT32_MIN, INT32_MAX, k);
        n->value.int32 = k;
        break;
      }
      // Codes of this kind were refused above with a message. The case is here to complete the
      // switch, and sets no problem of its own.
      case OvItemKind::None:
        ok = false;
        break;
    }
    if (!ok) break;
  }
  // The one place that cleans up, which is why the loop breaks on a problem instead of returning.
  if (!ok) {
    ovutRelRb(chain);
    chain = nullptr;
  }
  return ok;
}

}  // namespace

// readDrawing passes the text to simdjson in place on the strength of kReadPadding. Should the
// library come to need more bytes after the text, this stops the build instead of letting it read
// past the memory.
static_assert(kReadPadding >= simdjson::SIMDJSON_PADDING);

std::unique_ptr<Drawing> readDrawing(std::string_view text, std::u16string& why,
                                     std::size_t paddedBy) {
  // A UTF-8 byte order mark is dropped ahead of both parsers, so columns in messages do not count
  // it. Only the start of the view moves, so the padding after the text stays as the caller
  // promised.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    why = u"not a drawing: the file is empty";
    return nullptr;
  }
  // Owns the parsed document that root and all elements and text views taken from it point into,
  // so it has to live until the reading is done. The padded copy below may go earlier, as the
  // document does not refer to it.
  simdjson::dom::parser parser;
  element root;
  // The false tells simdjson not to make its own padded copy, which is allowed only because enough
  // readable bytes follow. Otherwise padded_string makes the copy.
  const auto error = paddedBy >= kReadPadding
                         ? parser.parse(text.data(), text.size(), false).get(root)
                         : parser.parse(simdjson::padded_string(text)).get(root);
  if (error) {
    why = ovwin::fromUtf8(syntaxError(text, error));
    return nullptr;
  }
  object o;
  if (root.get_object().get(o)) {
    why = u"not a drawing: the file holds no JSON object";
    return nullptr;
  }
  auto drawing = std::make_unique<Drawing>();
  Reader reader(*drawing);
  if (!reader.readRoot(o)) {
    const Problem& p = reader.problem();
    // The path and the reason are joined as "entities[3].radius: the radius must be above 0"; a
    // problem with an empty path gives the reason alone.
    why = ovwin::fromUtf8(p.path.empty() ? p.what : p.path + ": " + p.what);
    return nullptr;
  }
  return drawing;
}

}  // namespace ovhost::db
