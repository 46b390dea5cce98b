// ovedHelp: help opened at a topic. Without a help file the host shows its own
// documentation of the topic. A help file is read to find the topic: an HTML file opens at
// the element of that id (or name), a text file at the first line that begins with the
// topic, a Markdown file at the heading of that title; the desktop then shows it. Anything
// that cannot be shown as asked is said on the command line.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "help/help_topics.h"
#include "host_state.h"
#include "ovwin/desktop.h"
#include "ovwin/path.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

using ovwin::desktop::HelpView;

// Only the beginning of a very large file is searched for the topic.
constexpr std::size_t kSearched = std::size_t{16} << 20;

enum class FileKind { Html, Text, Markdown, Other };

FileKind kindOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return FileKind::Other;
  }
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (ext == "html" || ext == "htm") return FileKind::Html;
  if (ext == "txt" || ext == "text") return FileKind::Text;
  if (ext == "md" || ext == "markdown") return FileKind::Markdown;
  return FileKind::Other;
}

std::string readStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(kSearched, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// A file URL of an absolute path: bytes other than letters, digits, "/" and "-._~" are
// written as %XX.
std::string fileUrl(const std::string& path) {
  std::string url = "file://";
  for (const unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      url.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      url += hex;
    }
  }
  return url;
}

bool isWordUnit(char16_t c) {
  return (c >= u'0' && c <= u'9') || ovwin::upperUnit(c) != ovwin::lowerUnit(c) || c > 0x7F;
}

std::u16string_view trimmed(std::u16string_view t) {
  while (!t.empty() && (t.front() == u' ' || t.front() == u'\t'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == u' ' || t.back() == u'\t' || t.back() == u'\r'))
    t.remove_suffix(1);
  return t;
}

// Whether a text line introduces the topic: it begins with the topic (without regard to
// case) and the topic's word ends there.
bool textLineIntroduces(std::u16string_view line, std::u16string_view topic) {
  line = trimmed(line);
  if (line.size() < topic.size() || !ovwin::equalNoCase(line.substr(0, topic.size()), topic))
    return false;
  return line.size() == topic.size() || !isWordUnit(line[topic.size()]);
}

// Whether a Markdown line is a heading of the topic: its title is the topic, or it carries
// the topic as its id ("## Lines {#LINE}").
bool headingIntroduces(std::u16string_view line, std::u16string_view topic) {
  line = trimmed(line);
  std::size_t level = 0;
  while (level < line.size() && line[level] == u'#')
    ++level;
  if (level == 0 || level > 6 || (level < line.size() && line[level] != u' ')) return false;
  std::u16string_view title = trimmed(line.substr(level));
  while (!title.empty() && title.back() == u'#')
    title.remove_suffix(1);
  title = trimmed(title);
  if (title.size() > 3 && title.back() == u'}') {
    const std::size_t open = title.rfind(u"{#");
    if (open != std::u16string_view::npos) {
      if (title.substr(open + 2, title.size() - open - 3) == topic) return true;
      title = trimmed(title.substr(0, open));
    }
  }
  return ovwin::equalNoCase(title, topic);
}

// The line (from 1) at which the topic starts in a text or Markdown file; 0 when it has none.
int topicLine(const std::string& content, std::u16string_view topic, bool markdown) {
  const std::u16string text = ovwin::fromUtf8(content);
  std::size_t start = 0;
  for (int number = 1;; ++number) {
    const std::size_t end = text.find(u'\n', start);
    const std::u16string_view line(text.data() + start,
                                   (end == std::u16string::npos ? text.size() : end) - start);
    if (markdown ? headingIntroduces(line, topic) : textLineIntroduces(line, topic)) return number;
    if (end == std::u16string::npos) return 0;
    start = end + 1;
  }
}

// Whether an HTML file has an element whose id (or anchor name) is the topic.
bool hasAnchor(const std::string& content, const std::string& topic) {
  for (const char* attribute : {"id", "name"}) {
    for (const char quote : {'"', '\''}) {
      const std::string wanted = std::string(attribute) + "=" + quote + topic + quote;
      std::size_t at = content.find(wanted);
      // The attribute stands after a blank, so that "grid=" is not taken for "id=".
      while (at != std::string::npos && at > 0 && content[at - 1] != ' ' &&
             content[at - 1] != '\t' && content[at - 1] != '\n' && content[at - 1] != '\r') {
        at = content.find(wanted, at + 1);
      }
      if (at != std::string::npos) return true;
    }
  }
  return false;
}

std::u16string quoted(std::u16string_view text) {
  return u"\"" + std::u16string(text) + u"\"";
}

void readHelpFile(HelpView& v) {
  const std::string path = ovwin::toPosixPath(v.file);
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    v.note = u"The help file " + quoted(v.file) + u" cannot be found.";
    return;
  }
  const FileKind kind = kindOf(path);
  if (kind == FileKind::Other) {
    v.note = u"The help file " + quoted(v.file) +
             u" cannot be shown here: only HTML, text and Markdown help files can.";
    return;
  }
  const std::string content = readStart(path);
  bool found = v.topic.empty();
  if (kind == FileKind::Html) {
    v.show = HelpView::Show::Browser;
    v.target = fileUrl(path);
    const std::string topic = ovwin::toUtf8(v.topic);
    if (!found && hasAnchor(content, topic)) {
      v.target += "#" + fileUrl(topic).substr(7);
      found = true;
    }
  } else {
    v.show = HelpView::Show::Pager;
    v.target = path;
    if (!found) {
      v.line = topicLine(content, v.topic, kind == FileKind::Markdown);
      found = v.line > 0;
      if (!found) v.line = 1;
    }
  }
  if (!found) {
    v.note = u"The help file " + quoted(v.file) + u" has no topic " + quoted(v.topic) +
             u"; it opens at its start.";
  }
}

}  // namespace

bool openHelp(HostState& h, std::u16string_view file, std::u16string_view topic, int command) {
  HelpView v;
  v.file = file;
  v.topic = topic;
  v.command = command;
  if (file.empty()) {
    if (std::optional<std::u16string> text = hostHelpTopic(topic)) {
      v.show = HelpView::Show::Text;
      v.text = std::move(*text);
    } else {
      v.note = u"The host's help has no topic " + quoted(topic) + u".";
    }
  } else {
    readHelpFile(v);
  }
  if (!v.note.empty()) h.print(u"\n" + v.note + u"\n");
  ovwin::desktop::showHelp(v);
  return v.show != HelpView::Show::Nothing;
}

}  // namespace ovhost

OV_HOST_API int ovedHelp(const WCHAR* helpFile, const WCHAR* topic, int command) noexcept {
  ovhost::HostState* h = ovhost::hostState();
  if (!h) return kStatusError;
  try {
    return ovhost::openHelp(*h, ovwin::wideView(helpFile), ovwin::wideView(topic), command)
               ? kStatusNormal
               : kStatusError;
  } catch (...) {
    return kStatusError;
  }
}
