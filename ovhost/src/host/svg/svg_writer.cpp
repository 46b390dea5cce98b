// SVG output. Coordinates are the drawing's with Y negated (SVG's Y runs down), so a
// counter-clockwise arc of the drawing is drawn with SVG's sweep flag 0. An entity moved by
// a matrix is drawn as its outline with the matrix applied to every point, which holds for
// any matrix; a text keeps its glyphs under an SVG matrix.
#include "svg/svg_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

#include "drawing/entity_geometry.h"
#include "geometry/vector_ops.h"
#include "ovwin/text.h"

namespace ovhost::svg {

namespace {

using ge::Range;

std::string num(double v) {
  if (v == 0) v = 0;  // no "-0"
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 12);
  return std::string(buffer, r.ptr);
}

std::string xml(std::u16string_view text) {
  std::string out;
  for (const char c : ovwin::toUtf8(text)) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters have no place in XML 1.0.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
          out += '?';
        } else {
          out += c;
        }
    }
  }
  return out;
}

// A name as an XML id: letters, digits, '-' and '_' kept, anything else as _xHHHH_.
std::string idOf(std::u16string_view name) {
  std::string out = "layer-";
  for (const char16_t c : name) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        c == u'-') {
      out += static_cast<char>(c);
    } else {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "_x%04X_", static_cast<unsigned>(c));
      out += buffer;
    }
  }
  return out;
}

// The colours of the colour numbers: 1 to 7 red, yellow, green, cyan, blue, magenta and
// black (the background is white or clear); 8 and 9 greys; 10 to 249 around the colour
// wheel in steps, darker for odd numbers; 250 to 255 greys from dark to light.
std::string colorOf(int index) {
  static const char* const kBasic[] = {"#000000", "#ff0000", "#ffff00", "#00ff00", "#00ffff",
                                       "#0000ff", "#ff00ff", "#000000", "#808080", "#c0c0c0"};
  if (index >= 1 && index <= 9) return kBasic[index];
  char buffer[8];
  if (index >= 250 && index <= 255) {
    const int g = 51 + (index - 250) * 36;
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", g, g, g);
    return buffer;
  }
  if (index < 10 || index > 255) return kBasic[7];
  const double hue = (index - 10) / 10 * 15.0;
  const double value = index % 2 ? 0.65 : 1.0;
  const double x = 1 - std::fabs(std::fmod(hue / 60, 2) - 1);
  double rgb[3];
  const int sector = static_cast<int>(hue / 60) % 6;
  const double table[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
  for (int k = 0; k < 3; ++k)
    rgb[k] = table[sector][k] * value * 255;
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", static_cast<int>(rgb[0]),
                static_cast<int>(rgb[1]), static_cast<int>(rgb[2]));
  return buffer;
}

constexpr const char* kHighlight = "#ff6600";

struct View {
  double minX = 0, maxY = 0, width = 1, height = 1;
  double pixel = 1;  // drawing units per pixel
};

std::string x(double v) {
  return num(v);
}
std::string y(double v) {
  return num(-v);
}

std::string polylinePath(const std::vector<OvGePoint3d>& pts) {
  std::string d;
  for (std::size_t i = 0; i < pts.size(); ++i)
    d += (i ? " L" : "M") + x(pts[i].x) + " " + y(pts[i].y);
  return d;
}

// An arc as SVG path commands from its start, counter-clockwise over sweep (at most a
// turn); a whole turn is drawn as two halves, since one arc command cannot close.
std::string arcPath(double rx, double ry, double rotationDeg, const OvGePoint3d& end,
                    double sweep) {
  return " A" + num(rx) + " " + num(ry) + " " + num(-rotationDeg) + " " +
         (sweep > std::numbers::pi ? "1" : "0") + " 0 " + x(end.x) + " " + y(end.y);
}

class Writer {
 public:
  Writer(const db::Drawing& drawing, const View& view) : drawing_(drawing), view_(view) {}

  // The element of one shape, or empty when it draws nothing.
  std::string element(const Shape& s) {
    const OvDbEntity& e = *s.entity;
    const std::string paint = s.moved ? kHighlight : colorOfEntity(e);
    const std::string stroke = " fill=\"none\" stroke=\"" + paint + "\"";
    if (const auto* t = dynamic_cast<const db::Text*>(&e)) return text(*t, s, paint);
    if (const auto* p = dynamic_cast<const db::PointEntity*>(&e)) {
      const OvGePoint3d at = s.moved ? s.matrix.apply(p->position) : p->position;
      return "<circle cx=\"" + x(at.x) + "\" cy=\"" + y(at.y) + "\" r=\"" + num(2 * view_.pixel) +
             "\" fill=\"" + paint + "\" stroke=\"none\"/>";
    }
    const auto* curve = dynamic_cast<const OvDbCurve*>(&e);
    if (!curve) return {};
    if (!s.moved) {
      if (std::string d = exactPath(*curve); !d.empty())
        return "<path d=\"" + d + "\"" + stroke + "/>";
    }
    std::vector<OvGePoint3d> pts = db::curveOutline(*curve, outlineTolerance(s));
    if (pts.empty()) return {};
    if (s.moved) {
      for (OvGePoint3d& p : pts)
        p = s.matrix.apply(p);
    }
    return "<path d=\"" + polylinePath(pts) + "\"" + stroke + "/>";
  }

 private:
  std::string colorOfEntity(const OvDbEntity& e) const {
    if (e.colorIndex() >= 1 && e.colorIndex() <= 255) return colorOf(e.colorIndex());
    // By layer (256) or by block (0): the layer's colour.
    for (const db::Layer& l : drawing_.layers()) {
      if (ovwin::equalNoCase(l.name, ovwin::wideView(e.layer()))) return colorOf(l.color);
    }
    return colorOf(7);
  }

  double outlineTolerance(const Shape& s) const {
    // Half a pixel, in the entity's own units when a matrix scales it.
    double scale = 1;
    if (s.moved) {
      const OvGeVector3d v = s.matrix.applyToVector({1, 0, 0});
      scale = std::fmax(v.length(), 1e-300);
    }
    return 0.5 * view_.pixel / scale;
  }

  // Lines, circles, arcs, ellipses and polylines as SVG's own lines and arcs.
  std::string exactPath(const OvDbCurve& c) {
    OvGePoint3d s, e;
    if (c.curveStartPoint(s) != kOvOk || c.curveEndPoint(e) != kOvOk) return {};
    const std::string start = "M" + x(s.x) + " " + y(s.y);
    if (dynamic_cast<const db::Line*>(&c)) return start + " L" + x(e.x) + " " + y(e.y);
    if (const auto* circle = dynamic_cast<const db::Circle*>(&c)) {
      OvGePoint3d half;
      c.curvePointAtParam(std::numbers::pi, half);
      return start + arcPath(circle->radius, circle->radius, 0, half, std::numbers::pi) +
             arcPath(circle->radius, circle->radius, 0, e, std::numbers::pi);
    }
    if (const auto* arc = dynamic_cast<const db::Arc*>(&c)) {
      double a, b;
      c.curveStartParam(a);
      c.curveEndParam(b);
      return start + halves(c, a, b, arc->radius, arc->radius, 0, e);
    }
    if (const auto* el = dynamic_cast<const db::Ellipse*>(&c)) {
      double a, b;
      c.curveStartParam(a);
      c.curveEndParam(b);
      const double major = el->majorAxis.length();
      const double rotation = std::atan2(el->majorAxis.y, el->majorAxis.x) * 180 / std::numbers::pi;
      // Seen from above, an ellipse whose axis leaves the XY plane is no SVG ellipse.
      if (el->majorAxis.z != 0) return {};
      return start + halves(c, a, b, major, major * el->ratio, rotation, e);
    }
    if (const auto* p = dynamic_cast<const db::Polyline*>(&c)) return polyline(*p);
    return {};
  }

  // An arc over [a, b] ending at e, split in two when it sweeps more than half a turn.
  std::string halves(const OvDbCurve& c, double a, double b, double rx, double ry, double rot,
                     const OvGePoint3d& e) {
    const double sweep = b - a;
    if (sweep <= std::numbers::pi) return arcPath(rx, ry, rot, e, sweep);
    OvGePoint3d mid;
    c.curvePointAtParam((a + b) / 2, mid);
    return arcPath(rx, ry, rot, mid, sweep / 2) + arcPath(rx, ry, rot, e, sweep / 2);
  }

  std::string polyline(const db::Polyline& p) {
    const std::size_t n = p.vertices.size();
    const std::size_t segments = p.closed && n >= 2 ? n : n - 1;
    std::string d = "M" + x(p.vertices[0].x) + " " + y(p.vertices[0].y);
    for (std::size_t i = 0; i < segments; ++i) {
      const db::PolylineVertex& v = p.vertices[i];
      const db::PolylineVertex& w = p.vertices[(i + 1) % n];
      const double half = 0.5 * std::hypot(w.x - v.x, w.y - v.y);
      if (v.bulge == 0 || half == 0) {
        d += " L" + x(w.x) + " " + y(w.y);
        continue;
      }
      const double theta = 4 * std::atan(v.bulge);
      const double r = half / std::fabs(std::sin(theta / 2));
      // Counter-clockwise (a positive bulge) is sweep 0 once Y is turned down.
      d += " A" + num(r) + " " + num(r) + " 0 " +
           (std::fabs(theta) > std::numbers::pi ? "1" : "0") + (theta > 0 ? " 0 " : " 1 ") +
           x(w.x) + " " + y(w.y);
    }
    if (p.closed && n >= 2) d += " Z";
    return d;
  }

  std::string text(const db::Text& t, const Shape& s, const std::string& paint) {
    if (t.text.empty() || !(t.height > 0)) return {};
    // The text's own frame: its position, turned by its rotation; a matrix adds to it.
    OvGeMatrix3d place;
    place.setToRotation(t.rotation, {0, 0, 1}, {0, 0, 0});
    place.entry[0][3] = t.position.x;
    place.entry[1][3] = t.position.y;
    place.entry[2][3] = t.position.z;
    const OvGeMatrix3d m = s.moved ? s.matrix * place : place;
    // A monospace glyph is about 0.6 of the font size wide, as the text's box reckons.
    // SVG's matrix(a b c d e f) maps (u, v) to (a u + c v + e, b u + d v + f) in its Y-down
    // space; the text is laid out at (0, 0) with Y down, so v goes to -v on both sides.
    const std::string matrix = "matrix(" + num(m.entry[0][0]) + " " + num(-m.entry[1][0]) + " " +
                               num(-m.entry[0][1]) + " " + num(m.entry[1][1]) + " " +
                               x(m.entry[0][3]) + " " + y(m.entry[1][3]) + ")";
    return "<text transform=\"" + matrix + "\" font-family=\"monospace\" font-size=\"" +
           num(t.height) + "\" textLength=\"" + num(db::textWidth(t)) +
           "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + paint + "\" stroke=\"none\">" +
           xml(t.text) + "</text>";
  }

  const db::Drawing& drawing_;
  const View& view_;
};

// The box of a shape as drawn, for the view.
void addExtents(const Shape& s, Range& rx, Range& ry) {
  OvDbExtents box;
  OvGeMatrix3d identity;
  if (db::transformedExtents(*s.entity, s.moved ? s.matrix : identity, box) != kOvOk) return;
  rx.add(box.minPoint().x);
  rx.add(box.maxPoint().x);
  ry.add(box.minPoint().y);
  ry.add(box.maxPoint().y);
}

View viewOf(const std::vector<Picture>& pictures) {
  Range rx, ry;
  for (const Picture& p : pictures) {
    for (const Shape& s : p.shapes)
      addExtents(s, rx, ry);
    for (const Vector& v : p.vectors) {
      for (const OvGePoint3d& q : {v.from, v.to}) {
        if (ge::finite(q)) rx.add(q.x), ry.add(q.y);
      }
    }
  }
  if (!(rx.lo <= rx.hi)) rx = {0, 1}, ry = {0, 1};
  double w = rx.hi - rx.lo, h = ry.hi - ry.lo;
  const double size = std::fmax(std::fmax(w, h), 1e-9);
  const double margin = 0.05 * size;
  View v;
  // A drawing of one line or one point still gets some height and width.
  w = std::fmax(w, 0.1 * size);
  h = std::fmax(h, 0.1 * size);
  v.minX = (rx.lo + rx.hi) / 2 - w / 2 - margin;
  v.maxY = (ry.lo + ry.hi) / 2 + h / 2 + margin;
  v.width = w + 2 * margin;
  v.height = h + 2 * margin;
  v.pixel = v.width / kPictureWidth;
  return v;
}

}  // namespace

std::vector<Shape> drawingShapes(const db::Drawing& drawing,
                                 const std::vector<OvDbObjectId>* only) {
  std::vector<Shape> shapes;
  for (const OvDbEntity* e : drawing.entities()) {
    if (e->isErased()) continue;
    if (only && std::find(only->begin(), only->end(), e->objectId()) == only->end()) continue;
    shapes.push_back({e, false, {}});
  }
  return shapes;
}

std::vector<std::string> render(const db::Drawing& drawing, const std::vector<Picture>& pictures) {
  const View view = viewOf(pictures);
  Writer writer(drawing, view);
  const std::string strokeWidth = num(1.5 * view.pixel);
  std::vector<std::string> out;
  for (const Picture& picture : pictures) {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           num(kPictureWidth) + "\" height=\"" +
           num(std::round(kPictureWidth * view.height / view.width)) + "\" viewBox=\"" +
           num(view.minX) + " " + num(-view.maxY) + " " + num(view.width) + " " + num(view.height) +
           "\" stroke-width=\"" + strokeWidth +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    // One group per layer, in the layer table's order; its entities in drawing order.
    for (const db::Layer& layer : drawing.layers()) {
      std::string body;
      for (const Shape& s : picture.shapes) {
        if (!ovwin::equalNoCase(layer.name, ovwin::wideView(s.entity->layer()))) continue;
        if (std::string e = writer.element(s); !e.empty()) body += "  " + e + "\n";
      }
      if (body.empty()) continue;
      svg += " <g id=\"" + idOf(layer.name) + "\" data-layer=\"" + xml(layer.name) + "\"" +
             (layer.off || layer.frozen ? " display=\"none\"" : "") + ">\n" + body + " </g>\n";
    }
    if (!picture.vectors.empty()) {
      svg += " <g id=\"temporary-vectors\">\n";
      for (const Vector& v : picture.vectors) {
        const std::string paint = v.color >= 1 && v.color <= 255 ? colorOf(v.color) : kHighlight;
        svg += "  <line x1=\"" + x(v.from.x) + "\" y1=\"" + y(v.from.y) + "\" x2=\"" + x(v.to.x) +
               "\" y2=\"" + y(v.to.y) + "\" stroke=\"" + paint + "\"" +
               (v.highlight ? " stroke-dasharray=\"" + num(6 * view.pixel) + "\"" : "") + "/>\n";
      }
      svg += " </g>\n";
    }
    svg += "</svg>\n";
    out.push_back(std::move(svg));
  }
  return out;
}

bool writeFile(const std::string& path, const std::string& text, std::u16string& why) {
  const std::string temporary = path + ".writing";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      why = u"cannot write " + ovwin::fromUtf8(path);
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    why = u"cannot write " + ovwin::fromUtf8(path);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace ovhost::svg
