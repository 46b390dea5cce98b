// The answers of the scripted driver: the kinds, their arguments, and the answers-file
// format (docs/desktop.md): one answer a line, a kind and its argument, either as the rest
// of the line or as a quoted text with escapes.
#include <fstream>
#include <iterator>
#include <sstream>

#include "driver.h"
#include "ovwin/text.h"

namespace ovwin::desktop {

namespace {

// Reads scripted answers from text and checks them before they are queued. queueAnswersFile loads
// a file, parseAnswers splits it into lines, and parseLine separates the kind from its argument
// and leaves the checks to makeAnswer. The kKinds table drives both the names and the argument
// rules. Errors travel back as text through the error parameter, gaining the line number and then
// the path on the way out.
enum class Argument : std::uint8_t { None, Optional, Required };

struct KindRow {
  AnswerKind kind;
  const char16_t* name;
  Argument argument;
};

// One row per kind. A new kind is one more row here and one more enumerator in
// ovwin/desktop.h; the interactions that can take it say so in the drivers.
constexpr KindRow kKinds[] = {
    {AnswerKind::Button, u"button", Argument::Required},
    {AnswerKind::Key, u"key", Argument::Required},
    {AnswerKind::Type, u"type", Argument::Required},
    {AnswerKind::Ok, u"ok", Argument::None},
    {AnswerKind::Cancel, u"cancel", Argument::None},
    {AnswerKind::Close, u"close", Argument::Optional},
    {AnswerKind::Folder, u"folder", Argument::Required},
    {AnswerKind::File, u"file", Argument::Required},
    {AnswerKind::Pick, u"pick", Argument::Required},
    {AnswerKind::Cursor, u"cursor", Argument::Required},
    {AnswerKind::Keyword, u"keyword", Argument::Required},
    {AnswerKind::Break, u"break", Argument::None},
};

// Null for a value without a row; callers that take a kind from outside must check for it.
const KindRow* rowOf(AnswerKind kind) noexcept {
  for (const KindRow& row : kKinds) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

bool isBlank(char16_t c) noexcept {
  return c == u' ' || c == u'\t';
}

int hexValue(char16_t c) noexcept {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A quoted argument from its opening quote on; false with the reason when it is malformed.
bool readQuoted(std::u16string_view rest, std::u16string& out, std::u16string& error) {
  // Starts past the opening quote, which the caller has already seen.
  std::size_t i = 1;
  for (;;) {
    if (i >= rest.size()) {
      error = u"the quoted text is not closed";
      return false;
    }
    const char16_t c = rest[i++];
    if (c == u'"') break;
    if (c != u'\\') {
      out.push_back(c);
      continue;
    }
    if (i >= rest.size()) {
      error = u"the quoted text is not closed";
      return false;
    }
    const char16_t e = rest[i++];
    switch (e) {
      case u'n':
        out.push_back(u'\n');
        break;
      case u't':
        out.push_back(u'\t');
        break;
      case u'r':
        out.push_back(u'\r');
        break;
      case u'\\':
      case u'"':
        out.push_back(e);
        break;
      case u'u': {
        int value = 0;
        for (int k = 0; k < 4; ++k) {
          // The end of the text counts as a bad digit, so a short escape is refused without
          // reading beyond it.
          const int h = i < rest.size() ? hexValue(rest[i]) : -1;
          if (h < 0) {
            error = u"\\u needs four hexadecimal digits";
            return false;
          }
          value = value * 16 + h;
          ++i;
        }
        out.push_back(static_cast<char16_t>(value));
        break;
      }
      default:
        error = u"unknown escape \\" + std::u16string(1, e);
        return false;
    }
  }
  while (i < rest.size() && isBlank(rest[i]))
    ++i;
  if (i < rest.size()) {
    error = u"text after the closing quote";
    return false;
  }
  return true;
}

// One line: false with the reason when it is not an answer; an empty kind for a blank or
// comment line.
bool parseLine(std::u16string_view line, std::optional<Answer>& answer, std::u16string& error) {
  answer.reset();
  // Lines are split at the line feed alone, so a file with Windows line ends leaves a carriage
  // return here.
  if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i]))
    ++i;
  // A # starts a comment only as the first character after blanks; further on it belongs to the
  // argument.
  if (i >= line.size() || line[i] == u'#') return true;
  const std::size_t start = i;
  while (i < line.size() && !isBlank(line[i]))
    ++i;
  const std::u16string_view name = line.substr(start, i - start);
  const std::optional<AnswerKind> kind = answerKindNamed(name);
  if (!kind) {
    error = u"unknown answer kind \"" + std::u16string(name) + u"\"";
    return false;
  }
  while (i < line.size() && isBlank(line[i]))
    ++i;
  std::u16string_view rest = line.substr(i);
  std::u16string argument;
  // Noted before unquoting, since afterwards an argument of "" looks the same as a missing one.
  bool given = !rest.empty();
  if (given && rest[0] == u'"') {
    if (!readQuoted(rest, argument, error)) return false;
  } else {
    // Trailing blanks are dropped from an unquoted argument; quotes are the way to keep them.
    while (!rest.empty() && isBlank(rest.back()))
      rest.remove_suffix(1);
    argument.assign(rest);
  }
  Answer made;
  if (!makeAnswer(*kind, argument, made, error)) return false;
  // A quoted empty text is an argument all the same.
  if (given && argument.empty() && rowOf(*kind)->argument == Argument::None) {
    // Reached by a line such as ok "", which makeAnswer accepts because it sees only an empty
    // argument.
    error = answerKindName(*kind) + u" takes no argument";
    return false;
  }
  answer = std::move(made);
  return true;
}

}  // namespace

std::optional<AnswerKind> answerKindNamed(std::u16string_view name) noexcept {
  for (const KindRow& row : kKinds) {
    if (ovwin::equalNoCase(name, row.name)) return row.kind;
  }
  return std::nullopt;
}

std::u16string answerKindName(AnswerKind kind) {
  const KindRow* row = rowOf(kind);
  return row ? row->name : u"?";
}

// Builds an answer only when its argument suits the kind. On failure answer is left untouched and
// error holds the reason.
bool makeAnswer(AnswerKind kind, std::u16string_view argument, Answer& answer,
                std::u16string& error) {
  const KindRow* row = rowOf(kind);
  if (!row) {
    error = u"unknown answer kind";
    return false;
  }
  if (row->argument == Argument::None && !argument.empty()) {
    error = std::u16string(row->name) + u" takes no argument";
    return false;
  }
  // Type may have an empty argument although its row says Required: typing nothing is a valid
  // answer.
  if (row->argument == Argument::Required && argument.empty() && kind != AnswerKind::Type) {
    error = std::u16string(row->name) + u" needs an argument";
    return false;
  }
  // The name is only tested here; the answer stores it as text, not as the key press it stands
  // for.
  if (kind == AnswerKind::Key && !detail::keyNamed(argument)) {
    error = u"unknown key \"" + std::u16string(argument) + u"\"";
    return false;
  }
  // The parsed coordinates are thrown away: this is a check of form, and the text is kept as
  // written.
  double point[3];
  bool hasZ = false;
  if ((kind == AnswerKind::Pick || kind == AnswerKind::Cursor) &&
      !pointAnswer(argument, point, hasZ)) {
    error = u"a point is x,y or x,y,z, not \"" + std::u16string(argument) + u"\"";
    return false;
  }
  answer.kind = kind;
  answer.text.assign(argument);
  return true;
}

bool parseAnswers(std::string_view text, std::vector<Answer>& answers, std::u16string& error) {
  // A UTF-8 byte order mark would otherwise stick to the first kind's name and make it unknown.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.remove_prefix(3);
  const std::u16string all = ovwin::fromUtf8(text);
  // Gathered apart, so an error on a late line leaves the caller's answers as they were.
  std::vector<Answer> read;
  std::size_t pos = 0;
  std::size_t number = 0;
  // The position may equal the size, so "ok\n" has a second, empty line, which yields no answer.
  // The next step puts pos past the size and ends the loop.
  while (pos <= all.size()) {
    std::size_t end = all.find(u'\n', pos);
    if (end == std::u16string::npos) end = all.size();
    ++number;
    std::optional<Answer> answer;
    std::u16string why;
    if (!parseLine(std::u16string_view(all).substr(pos, end - pos), answer, why)) {
      error = u"line " + ovwin::fromUtf8(std::to_string(number)) + u": " + why;
      return false;
    }
    if (answer) read.push_back(std::move(*answer));
    pos = end + 1;
  }
  answers.insert(answers.end(), std::make_move_iterator(read.begin()),
                 std::make_move_iterator(read.end()));
  return true;
}

bool queueAnswersFile(const std::string& path, std::u16string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = u"cannot read " + ovwin::fromUtf8(path);
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  std::vector<Answer> answers;
  if (!parseAnswers(all.str(), answers, error)) {
    error = ovwin::fromUtf8(path) + u", " + error;
    return false;
  }
  // Queued only once the whole file has parsed, so a faulty file adds nothing.
  queueAnswers(answers);
  return true;
}

namespace detail {

// Tries the named keys, then space, the function keys and last a single character. The result
// carries either a key code or a character, with the other left at 0. Names ignore case, but a
// single character keeps its own.
std::optional<KeyPress> keyNamed(std::u16string_view name) noexcept {
  struct Named {
    const char16_t* name;
    int key;
  };
  static constexpr Named kNames[] = {
      {u"enter", VK_RETURN}, {u"return", VK_RETURN},  {u"escape", VK_ESCAPE}, {u"esc", VK_ESCAPE},
      {u"tab", VK_TAB},      {u"backspace", VK_BACK}, {u"delete", VK_DELETE}, {u"home", VK_HOME},
      {u"end", VK_END},      {u"left", VK_LEFT},      {u"right", VK_RIGHT},
  };
  for (const Named& n : kNames) {
    if (ovwin::equalNoCase(name, n.name)) return KeyPress{n.key, 0};
  }
  if (ovwin::equalNoCase(name, u"space")) return KeyPress{0, u' '};
  if (name.size() >= 2 && name.size() <= 3 && (name[0] == u'f' || name[0] == u'F')) {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (name[i] < u'0' || name[i] > u'9') return std::nullopt;
      n = n * 10 + (name[i] - u'0');
    }
    // For "f12" n is 12, giving VK_F1 + 11. The test on the first digit refuses forms such as
    // "f01". A lone "f" is too short for this branch and counts as a character.
    if (n >= 1 && n <= 12 && name[1] != u'0') return KeyPress{VK_F1 + n - 1, 0};
    return std::nullopt;
  }
  if (name.size() == 1) return KeyPress{0, name[0]};
  return std::nullopt;
}

std::u16string describeAnswer(const Answer& answer) {
  std::u16string out = answerKindName(answer.kind);
  // Type keeps its separating space even with empty text, while other kinds show just their name.
  if (!answer.text.empty() || answer.kind == AnswerKind::Type) out += u" " + answer.text;
  return out;
}

}  // namespace detail

}  // namespace ovwin::desktop
