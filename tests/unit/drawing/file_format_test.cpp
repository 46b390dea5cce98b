// The drawing file format: what the host does not model survives a read and a write,
// writing is stable, bad files are refused with where the problem is, and large drawings
// read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "drawing/drawing_file.h"
#include "drawing/entities.h"
#include "host_state.h"
#include "ovhost/host.h"
#include "ovwin/text.h"

namespace {

using ovhost::db::readDrawing;
using ovhost::db::writeDrawing;

// Drives the drawing reader and writer on text in memory, with no file on disk. Text goes into
// readDrawing, and the Drawing that comes back is inspected or given to writeDrawing, whose output
// is searched or compared byte for byte. Both calls explain a failure through a reason string;
// write reports it as a test failure and carries on, while problem hands it back so that refusals
// can be checked. The inputs range from foreign content and extreme numbers to faulty, deeply
// nested and very large texts.
std::string write(const ovhost::db::Drawing& d) {
  std::string text;
  std::u16string why;
  EXPECT_TRUE(writeDrawing(d, text, why)) << ovwin::toUtf8(why);
  return text;
}

// Gives the reader's reason, or a marker that contains none of the expected messages, so a text
// accepted by mistake fails the search and is recognisable in the output.
std::string problem(const std::string& text) {
  std::u16string why;
  auto d = readDrawing(text, why);
  return d ? std::string("<read>") : ovwin::toUtf8(why);
}

// A file as another program may write it: members the host does not know at every level, an
// entity and an object of types it does not model, and no nextHandle.
constexpr const char* kForeign = R"({
  "version": 1, "format": "ovhost-drawing", "writer": {"name": "other", "build": [1, 2]},
  "header": {"LUPREC": 3, "CUSTOMVAR": "kept", "CMDECHO": 0},
  "layers": [{"name": "Walls", "color": 3, "plotStyle": "thin"}],
  "entities": [
    {"type": "HATCH", "handle": "1F", "layer": "Walls", "pattern": "ANSI31", "loops": [[0, 0], [1, 1e5]]},
    {"type": "CIRCLE", "handle": "20", "center": [1, 2], "radius": 3, "thickness": 0.5}
  ],
  "objects": {"type": "DICTIONARY", "handle": "C", "owner": "0", "entries": {
    "ZRV_VARIABLES": {"type": "DICTIONARY", "handle": "21", "entries": {
      "TOL": {"type": "XRECORD", "handle": "22", "items": [[70, 5], [1, "x"]], "flags": 1}}},
    "LAYOUTS": {"type": "LAYOUT", "handle": "23", "tabs": ["Model", "Sheet"]}}}
})";

TEST(FileFormat, WhatTheHostDoesNotModelIsKept) {
  std::u16string why;
  auto d = readDrawing(kForeign, why);
  ASSERT_TRUE(d) << ovwin::toUtf8(why);
  ASSERT_EQ(d->entities().size(), 2u);
  // An entity of an unmodelled type still takes its place in the list, in file order, with type
  // and layer readable.
  EXPECT_EQ(ovwin::toUtf8(d->entities()[0]->typeName()), "HATCH");
  EXPECT_EQ(ovwin::toUtf8(d->entities()[0]->layer()), "Walls");
  const std::string first = write(*d);
  // The fragments also fix the layout: unknown members come out without spaces, as in [0,0], while
  // the items of an XRECORD have them. 1e5 returns as 100000.0, the same value in another form.
  // The input has no nextHandle; 24 is one past its highest handle, 23, in hexadecimal.
  for (const char* kept :
       {R"("writer": {"name":"other","build":[1,2]})", R"("CUSTOMVAR": "kept")", R"("CMDECHO": 0)",
        R"("plotStyle": "thin")", R"("pattern": "ANSI31")", R"("loops": [[0,0],[1,100000.0]])",
        R"("thickness": 0.5)", R"("owner": "0")", R"("flags": 1)",
        R"("LAYOUTS": {"type":"LAYOUT","handle":"23","tabs":["Model","Sheet"]})",
        R"("items": [[70, 5], [1, "x"]])", R"("handle": "C")", R"("nextHandle": "24")"}) {
    EXPECT_NE(first.find(kept), std::string::npos) << kept << "\n" << first;
  }
  // Read again and written again: the same bytes.
  auto again = readDrawing(first, why);
  ASSERT_TRUE(again) << ovwin::toUtf8(why);
  // The first output may differ from kForeign in spacing and number forms, so stability is
  // measured from that output onwards.
  EXPECT_EQ(write(*again), first);
}

TEST(FileFormat, NumbersReadBackExactly) {
  auto d = std::make_unique<ovhost::db::Drawing>();
  auto line = std::make_unique<ovhost::db::Line>();
  // 0.1 and 1/3 have no exact binary form, and 1e-300 and 1e300 need their exponents kept. -0.0
  // compares equal to 0.0, which is why it is checked by its sign bit below.
  line->start = OvGePoint3d(0.1, 1e-300, -0.0);
  line->end = OvGePoint3d(1.0 / 3.0, 123456789.123456789, 1e300);
  d->appendEntity(std::move(line));
  std::u16string why;
  auto back = readDrawing(write(*d), why);
  ASSERT_TRUE(back) << ovwin::toUtf8(why);
  // The cast throws if the entity came back as another type. The reference points into back, which
  // has to stay alive.
  const auto& l = dynamic_cast<const ovhost::db::Line&>(*back->entities()[0]);
  EXPECT_EQ(l.start.x, 0.1);
  EXPECT_EQ(l.start.y, 1e-300);
  EXPECT_TRUE(std::signbit(l.start.z));
  EXPECT_EQ(l.end.x, 1.0 / 3.0);
  EXPECT_EQ(l.end.y, 123456789.123456789);
  EXPECT_EQ(l.end.z, 1e300);
}

TEST(FileFormat, BadFilesSayWhere) {
  // Left open after the comma: each case adds one member and the closing brace, so only that
  // member is at fault.
  const std::string head = R"({"format": "ovhost-drawing", "version": 1, )";
  struct Case {
    std::string text;
    const char* problem;
  };
  // Faults in content are located by a path counted from 0, so layers[1] is the second layer;
  // broken syntax is located by line, here the third, after two line breaks. Layers A and a
  // collide because case is ignored. A degree of 1e300 is whole but fits no integer type, so it
  // has to be refused before any conversion.
  const Case cases[] = {
      {"", "not a drawing: the file is empty"},
      {"{\"format\": \"ovhost-drawing\",\n \"version\": 1,\n \"entities\": [1,", "at line 3"},
      {R"({"format": "ovhost-drawing"})", "version: expected the format's version"},
      {R"({"format": "ovhost-drawing", "version": 7})", "version 7 of the format"},
      {head + R"("header": {"LUNITS": 9}})", "header.LUNITS: value out of range (from 1 to 5)"},
      {head + R"("header": {"ANGBASE": "east"}})", "header.ANGBASE: expected a number"},
      {head + R"("layers": [{"color": 3}]})", "layers[0].name: a layer needs a name"},
      {head + R"("layers": [{"name": "A"}, {"name": "a"}]})",
       "layers[1].name: the layer is listed twice"},
      {head + R"("entities": [{"type": "LINE", "handle": "1", "start": [0, 0]}]})",
       "entities[0].end: a LINE needs this member"},
      {head + R"("entities": [{"type": "LINE", "start": [0, 0], "end": [1, 1]}]})",
       "entities[0].handle: an entity needs its handle"},
      {head + R"("entities": [{"type": "POINT", "handle": "0", "position": [0, 0]}]})",
       "entities[0].handle: expected a handle"},
      {head + R"("entities": [{"type": "POINT", "handle": "5", "position": [0, 0, 0, 0]}]})",
       "entities[0].position: expected a point"},
      {head +
           R"("entities": [{"type": "POINT", "handle": "5", "position": [0, 0], "color": 999}]})",
       "entities[0].color: expected a whole number from 0 to 256"},
      {head + R"("entities": [{"type": "SPLINE", "handle": "5", "degree": 3, "knots": [0, 1],)"
              R"( "controlPoints": [[0, 0], [1, 1]]}]})",
       "entities[0]: the knots must be one more"},
      {head + R"("entities": [{"type": "SPLINE", "handle": "5", "degree": 1e300, "knots": [],)"
              R"( "controlPoints": []}]})",
       "entities[0].degree: expected a whole number"},
      {head + R"("objects": {"type": "DICTIONARY", "handle": "1", "entries": {"A": 5}}})",
       "objects.entries.A: expected an object"},
      {head + R"("objects": {"type": "DICTIONARY", "handle": "1", "entries": {)"
              R"("A": {"type": "XRECORD", "handle": "2", "items": [[70, 70000]]}}}})",
       "objects.entries.A.items[0][1]: expected a whole number from -32768 to 32767"},
      {head + R"("objects": {"type": "DICTIONARY", "handle": "1", "entries": {)"
              R"("A": {"type": "XRECORD", "handle": "1", "items": []}}}})",
       "the handle 1 is used by two objects"},
  };
  for (const Case& c : cases) {
    const std::string got = problem(c.text);
    EXPECT_NE(got.find(c.problem), std::string::npos) << c.text << "\n  gave: " << got;
  }
}

TEST(FileFormat, DeepNestingIsRefusedNotFollowed) {
  std::string nested = R"({"format": "ovhost-drawing", "version": 1, "extra": )";
  // The brackets balance, so depth is the only thing wrong with this text, and it sits under a
  // member the host does not know.
  nested += std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_NE(problem(nested).find("nests deeper"), std::string::npos);
  std::string dictionaries = R"({"format": "ovhost-drawing", "version": 1, "objects": )";
  std::string close;
  // Each round opens two braces, the dictionary and its entries, and close gathers the matching
  // pair. The decimal digits are read as hexadecimal handles but stay distinct, so the duplicate
  // check cannot answer first.
  for (int i = 1; i <= 150; ++i) {
    dictionaries +=
        R"({"type": "DICTIONARY", "handle": ")" + std::to_string(i) + R"(", "entries": {"D": )";
    close += "}}";
  }
  dictionaries += R"({"type": "XRECORD", "handle": "999", "items": []})" + close + "}";
  // The wording differs from the general message above, so this shows that the limit on
  // dictionaries was the one reached.
  EXPECT_NE(problem(dictionaries).find("nest deeper than 100 levels"), std::string::npos);
}

TEST(FileFormat, AMillionEntitiesRead) {
  std::string text = R"({"format": "ovhost-drawing", "version": 1, "entities": [)";
  // Covers nearly all of the text, at about 94 characters an entity, so it is not copied
  // repeatedly while it grows.
  text.reserve(90'000'000);
  for (int i = 1; i <= 1'000'000; ++i) {
    if (i > 1) text += ",\n";
    text += R"({"type": "LINE", "handle": ")" + std::to_string(i + 16) +
            R"(", "layer": "0", "start": [)" + std::to_string(i) + R"(, 0.5], "end": [1, 2, 3]})";
  }
  text += "]}";
  std::u16string why;
  auto d = readDrawing(text, why);
  ASSERT_TRUE(d) << ovwin::toUtf8(why);
  ASSERT_EQ(d->entities().size(), 1'000'000u);
  // Each start.x equals the entity's position counted from 1, so the last one shows that order was
  // kept to the end.
  const auto& last = dynamic_cast<const ovhost::db::Line&>(*d->entities().back());
  EXPECT_EQ(last.start.x, 1'000'000.0);
}

}  // namespace
