// The host's input at its command line: the scripted driver's answers `pick`, `cursor`,
// `type`, `keyword`, Enter and cancel, and the terminal's typed line. Reading what a typed
// line means (a point, a value, a keyword) is the host's; the drivers only give the event.
#include <charconv>
#include <cmath>
#include <string>

#include "driver.h"
#include "ovwin/text.h"
#include "terminal_io.h"

namespace ovwin::desktop {

namespace {

// Reads one coordinate into value. A false return does not mean value is untouched: for "12x"
// from_chars has stored 12 before the test for leftover text fails, so callers look at the result
// first.
bool number(std::u16string_view text, double& value) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
    text.remove_suffix(1);
  if (text.empty() || text.size() > 64) return false;
  std::string ascii;
  for (const char16_t c : text) {
    if (c > 0x7F) return false;
    ascii.push_back(static_cast<char>(c));
  }
  std::string_view s = ascii;
  // from_chars takes a leading minus but no leading plus, so one plus is dropped here. A lone "+"
  // leaves an empty text, which the next line refuses.
  if (s.front() == '+') s.remove_prefix(1);
  // from_chars would also read "inf" and "nan". Those spellings contain an i or an n and a decimal
  // number contains neither, so the letters are enough to turn them away.
  if (s.empty() || s.find_first_of("iInN") != std::string_view::npos) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(value);
}

}  // namespace

// Takes two or three numbers separated by commas. They are collected in c and copied at the end,
// so a false return leaves point and hasZ as the caller had them.
bool pointAnswer(std::u16string_view text, double (&point)[3], bool& hasZ) noexcept {
  double c[3] = {0, 0, 0};
  int count = 0;
  for (;;) {
    // For "1,2.5" the first round reads "1" and drops two characters; the second finds no comma,
    // so substr takes the rest, "2.5". The count is then 2, hasZ is false and z is 0.
    const std::size_t comma = text.find(u',');
    // The count is tested before c[count] is used, so a fourth number, as in "1,2,3,4", fails
    // without touching memory past the array.
    if (count == 3 || !number(text.substr(0, comma), c[count])) return false;
    ++count;
    if (comma == std::u16string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (count < 2) return false;
  for (int k = 0; k < 3; ++k)
    point[k] = c[k];
  hasZ = count == 3;
  return true;
}

// Without a driver the caller gets a default event, the same one that a cancel leaves in
// scriptedInput and terminalInput.
InputEvent readInput(const InputPrompt& prompt) {
  auto driver = detail::currentDriver();
  if (!driver) return {};
  return driver->readInput(prompt);
}

void showGraphics(const Shown& entry) {
  auto driver = detail::currentDriver();
  if (driver) driver->graphicsShown(entry);
}

namespace detail {

InputEvent scriptedInput(const InputPrompt& prompt) {
  Shown entry{u"input", prompt.prompt, 0, {}};
  if (prompt.drag) entry.details.push_back({u"drag", u"yes"});
  InputEvent e;
  for (;;) {
    const std::optional<Answer> a = takeAnswer();
    if (!a) {
      entry.details.push_back({u"cancelled", u"the answer queue was empty"});
      break;
    }
    const auto key = a->kind == AnswerKind::Key ? keyNamed(a->text) : std::nullopt;
    if (key) {
      // The host's message loop sees the key first (its window-message filters, its help
      // for F1); a key it takes never reaches the input.
      const int vk = key->virtualKey ? key->virtualKey : virtualKeyOfCharacter(key->character);
      // A key the host takes is recorded and used up, and the loop goes on to the next answer, so
      // one prompt can consume several answers.
      if (offerKey(vk)) {
        record({u"key", a->text, vk, {}});
        continue;
      }
    }
    bool taken = true;
    switch (a->kind) {
      case AnswerKind::Pick:
      case AnswerKind::Cursor:
        e.kind = a->kind == AnswerKind::Pick ? InputEvent::Kind::Pick : InputEvent::Kind::Cursor;
        pointAnswer(a->text, e.point, e.hasZ);
        break;
      case AnswerKind::Type:
        e.kind = InputEvent::Kind::Text;
        e.text = a->text;
        break;
      case AnswerKind::Keyword:
        e.kind = InputEvent::Kind::Keyword;
        e.text = a->text;
        break;
      case AnswerKind::Ok:
        e.kind = InputEvent::Kind::Enter;
        break;
      case AnswerKind::Cancel:
        break;
      // A close with a title is meant for a modeless window, so here it is refused; without a
      // title it cancels, which leaves e as it was made.
      case AnswerKind::Close:
        taken = a->text.empty();
        break;
      case AnswerKind::Key:
        if (key && key->virtualKey == VK_RETURN) {
          e.kind = InputEvent::Kind::Enter;
        } else {
          taken = key && key->virtualKey == VK_ESCAPE;
        }
        break;
      default:
        taken = false;
        break;
    }
    if (!taken) {
      record({u"answer-refused",
              describeAnswer(*a),
              0,
              {{u"by", u"input"},
               {u"reason", u"the prompt takes a point, a text, a keyword, Enter or a cancel"}}});
      continue;
    }
    entry.details.push_back({u"answer", describeAnswer(*a)});
    break;
  }
  // The entry is written once the input is settled, so it follows the records of the keys and
  // refused answers that came before it.
  record(entry);
  return e;
}

// Turns a line from readLine into an event. A missing line gives the default event, while a line
// of nothing but spaces counts as Enter, so the two must stay distinct.
InputEvent terminalInput(
    const InputPrompt& prompt,
    const std::function<std::optional<std::u16string>(std::string_view)>& readLine) {
  InputEvent e;
  const std::optional<std::u16string> line = readLine(displayText(prompt.prompt));
  if (!line) return e;  // Escape, or the end of input
  std::u16string_view text = *line;
  while (!text.empty() && text.front() == u' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ')
    text.remove_suffix(1);
  if (text.empty()) {
    e.kind = InputEvent::Kind::Enter;
  } else {
    e.kind = InputEvent::Kind::Text;
    e.text = text;
  }
  return e;
}

std::string terminalGraphicsLine(const Shown& entry) {
  if (entry.kind != u"drag-frame" || !entry.hasDetail(u"set-extents")) return {};
  const std::u16string extents = entry.detail(u"set-extents");
  // The first space parts the two corners: "0,0 10,5" is shown as "extents 0,0 to 10,5". With no
  // space the whole text comes before "to" and nothing after it.
  const std::size_t space = extents.find(u' ');
  return "  shown: extents " + displayText(extents.substr(0, space)) + " to " +
         displayText(space == std::u16string::npos ? u"" : extents.substr(space + 1));
}

}  // namespace detail

}  // namespace ovwin::desktop
