// The answers-file parser on arbitrary bytes: nothing crashes, a file that does not parse
// yields no answers, and the answers of one that does come back the same when written out
// again in the quoted form and read once more.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ovwin/desktop.h"
#include "ovwin/text.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// An answer as a line whose argument is quoted, every unit outside printable ASCII escaped.
std::string line(const ovwin::desktop::Answer& a) {
  std::string out = ovwin::toUtf8(ovwin::desktop::answerKindName(a.kind));
  if (a.text.empty() && a.kind != ovwin::desktop::AnswerKind::Type) return out;
  out += " \"";
  for (const char16_t c : a.text) {
    if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<ovwin::desktop::Answer> answers;
  std::u16string error;
  const bool read = ovwin::desktop::parseAnswers(
      std::string_view(reinterpret_cast<const char*>(data), size), answers, error);
  require(read ? error.empty() : answers.empty() && !error.empty());
  if (!read) return 0;
  std::string again;
  for (const auto& a : answers)
    again += line(a) + "\n";
  std::vector<ovwin::desktop::Answer> back;
  require(ovwin::desktop::parseAnswers(again, back, error));
  require(back.size() == answers.size());
  for (std::size_t i = 0; i < back.size(); ++i)
    require(back[i].kind == answers[i].kind && back[i].text == answers[i].text);
  return 0;
}
