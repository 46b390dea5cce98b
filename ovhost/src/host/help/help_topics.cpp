// The host's own help: what it says about each of its commands, and the index that lists
// them, shown when help is asked for without a help file.
#include "help/help_topics.h"

#include "ovwin/text.h"

namespace ovhost {

namespace {

// Answers help requests from a fixed table that pairs a command's name with its text. An empty
// topic gives an index made from the names, a known name gives a copy of its text, and an unknown
// one gives no value, so a caller can tell it from an empty answer. The entries point at string
// literals, so the table owns nothing.
struct Topic {
  const char16_t* name;
  const char16_t* text;
};

// Index and lookup both walk this table, so a new entry appears in both; the index keeps this
// order.
constexpr Topic kTopics[] = {
    {u"CIRCLE",
     u"CIRCLE draws a circle. It asks for the centre point, then for the radius: a "
     u"distance, a point on the circle, or D and then the diameter."},
    {u"CLOSE",
     u"CLOSE closes the drawing. A drawing with unsaved changes asks whether to save them "
     u"first (Enter is Yes)."},
    {u"LINE",
     u"LINE draws straight lines. It asks for a first point, then for each next point; "
     u"every segment is a line of its own. U takes the last segment back, C closes the "
     u"lines to the first point once there are two segments, and Enter ends the command."},
    {u"NEW", u"NEW starts a new drawing in a new document."},
    {u"OPEN", u"OPEN asks for a drawing file and opens it in a new document."},
    {u"SAVE",
     u"SAVE saves the drawing to its file; a drawing without a file asks for a name as "
     u"SAVEAS does."},
    {u"SAVEAS",
     u"SAVEAS asks for a name (Enter: the drawing's own), saves the drawing there and "
     u"gives the document that name."},
    {u"ZOOM",
     u"ZOOM changes the view: E (or Enter) shows the whole drawing, C asks for a centre "
     u"point and a height, and a factor such as 2X or 0.5X moves twice as close or twice "
     u"as far (VIEWCTR and VIEWSIZE hold the view). Typed as 'ZOOM it runs inside another "
     u"command, which then asks again."},
};

}  // namespace

std::optional<std::u16string> hostHelpTopic(std::u16string_view topic) {
  // Handled first, since an empty topic equals no name and would end as unknown.
  if (topic.empty()) {
    std::u16string index =
        u"ovhost help. Press F1 while a command waits for input for its topic. Topics:";
    for (const Topic& t : kTopics)
      index += u" " + std::u16string(t.name);
    return index + u".";
  }
  for (const Topic& t : kTopics) {
    // The whole name must match: "circle" finds CIRCLE, "CIRC" finds nothing.
    if (ovwin::equalNoCase(t.name, topic)) return std::u16string(t.text);
  }
  return std::nullopt;
}

}  // namespace ovhost
