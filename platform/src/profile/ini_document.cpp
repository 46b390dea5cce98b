// Parsing keeps, for every line, where its bytes are, so that an edit can splice new text
// into the original bytes instead of regenerating the file, and a lookup decodes only the
// value it answers.
#include "ini_document.h"

#include <algorithm>
#include <cstring>

#include "ovwin/text.h"

namespace ovwin::profile {

namespace {

bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

std::u16string folded(std::u16string_view name) {
  std::u16string out(name);
  for (char16_t& c : out)
    c = upperUnit(c);
  return out;
}

// The folded form of a name to look up, on the stack when the name is short.
class FoldedName {
 public:
  explicit FoldedName(std::u16string_view name) {
    if (name.size() <= kInline) {
      for (std::size_t i = 0; i < name.size(); ++i)
        inline_[i] = upperUnit(name[i]);
      view_ = std::u16string_view(inline_, name.size());
    } else {
      heap_ = folded(name);
      view_ = heap_;
    }
  }
  FoldedName(const FoldedName&) = delete;
  FoldedName& operator=(const FoldedName&) = delete;
  std::u16string_view view() const noexcept { return view_; }

 private:
  static constexpr std::size_t kInline = 256;
  char16_t inline_[kInline];
  std::u16string heap_;
  std::u16string_view view_;
};

bool allAscii(std::string_view bytes) noexcept {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::u16string_view trimBlanks(std::u16string_view text) noexcept {
  while (!text.empty() && isBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// The arena's first block is sized for a file of short lines, so that a typical file's keys
// take one or two blocks.
IniDocument::IniDocument(std::string bytes)
    : bytes_(std::move(bytes)), arena_(bytes_.size() / 2 + 1024) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data());
  if (bytes_.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    encoding_ = Encoding::Utf16Le;
    bodyStart_ = 2;
  } else if (bytes_.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    encoding_ = Encoding::Utf8Mark;
    bodyStart_ = 3;
  }
  if (encoding_ == Encoding::Utf16Le) {
    parse<2>();
  } else {
    parse<1>();
  }
}

// Every character that decides a line's kind and where its parts are (line ends, blanks,
// ';', '[', ']', '=', quotes) is ASCII, and in UTF-8 no byte of another character is ASCII,
// so a UTF-8 file is taken apart byte by byte and only names and values are decoded.
template <std::size_t Unit>
void IniDocument::parse() {
  const char* b = bytes_.data();
  const std::size_t end = bytes_.size() - (bytes_.size() - bodyStart_) % Unit;
  auto unitAt = [b](std::size_t pos) -> char16_t {
    if constexpr (Unit == 1) {
      return static_cast<unsigned char>(b[pos]);
    } else {
      return static_cast<char16_t>(static_cast<unsigned char>(b[pos]) |
                                   (static_cast<unsigned char>(b[pos + 1]) << 8));
    }
  };
  auto find = [&](std::size_t from, std::size_t to, char16_t c) {
    while (from < to && unitAt(from) != c)
      from += Unit;
    return from;
  };

  lines_.reserve((end - bodyStart_) / (16 * Unit) + 1);
  Section* current = nullptr;
  std::u16string foldedName;
  std::size_t pos = bodyStart_;
  std::size_t nextLf = 0;
  std::size_t nextCr = 0;
  [[maybe_unused]] auto nextOf = [&](char c, std::size_t from) {
    const void* at = std::memchr(b + from, c, end - from);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - b) : end;
  };
  if constexpr (Unit == 1) {
    nextLf = nextOf('\n', pos);
    nextCr = nextOf('\r', pos);
  }
  while (pos < end) {
    std::size_t contentEnd = pos;
    if constexpr (Unit == 1) {
      // Lines end at the first CR or LF; memchr finds them many bytes at a time, and where
      // each next one lies is kept, so that a file with only one kind is not searched again
      // to its end for every line.
      if (nextLf < pos) nextLf = nextOf('\n', pos);
      if (nextCr < pos) nextCr = nextOf('\r', pos);
      contentEnd = std::min(nextLf, nextCr);
    } else {
      while (contentEnd < end && unitAt(contentEnd) != u'\r' && unitAt(contentEnd) != u'\n') {
        contentEnd += Unit;
      }
    }
    std::size_t next = contentEnd;
    if (next < end) {
      const bool cr = unitAt(next) == u'\r';
      next += Unit;
      if (cr && next < end && unitAt(next) == u'\n') next += Unit;
      if (lineEnd_.empty()) lineEnd_ = bytes_.substr(contentEnd, next - contentEnd);
    }
    Line line{Kind::Blank, pos, contentEnd, contentEnd, contentEnd, contentEnd, contentEnd, next};
    std::size_t first = pos;
    while (first < contentEnd && isBlank(unitAt(first)))
      first += Unit;
    std::size_t last = contentEnd;  // the trimmed text is [first, last)
    while (last > first && isBlank(unitAt(last - Unit)))
      last -= Unit;
    auto trimmedPart = [&](std::size_t from, std::size_t to) {
      while (from < to && isBlank(unitAt(from)))
        from += Unit;
      while (to > from && isBlank(unitAt(to - Unit)))
        to -= Unit;
      line.nameStart = from;
      line.nameEnd = to;
    };
    if (first == last) {
      line.kind = Kind::Blank;
    } else if (unitAt(first) == u';') {
      line.kind = Kind::Comment;
    } else if (unitAt(first) == u'[') {
      line.kind = Kind::Section;
      trimmedPart(first + Unit, find(first + Unit, last, u']'));
    } else if (const std::size_t eq = find(first, last, u'='); eq < last) {
      line.kind = Kind::Entry;
      trimmedPart(first, eq);
      // The value's first byte: past the first '=' and the blanks after it (to the line's
      // end, so that a write keeps the blanks of an empty value).
      std::size_t p = eq + Unit;
      while (p < contentEnd && isBlank(unitAt(p)))
        p += Unit;
      line.valueStart = p;
      line.valueEnd = last > p ? last : p;
    } else {
      line.kind = Kind::Other;
    }

    const std::size_t index = lines_.size();
    if (line.kind == Kind::Section) {
      foldedNameOf(line, foldedName);
      auto [it, added] = sections_.try_emplace(foldedName, &arena_);
      if (added) {
        sectionOrder_.push_back(foldedName);
        // Sections of one file tend to be alike: room for as many keys as the last one had
        // spares the new one's table from growing key by key.
        if (current) it->second.keys.reserve(current->keys.size());
      }
      it->second.headers.push_back(index);
      current = &it->second;
    } else if (line.kind == Kind::Entry && current) {
      // The first occurrence of a key wins, also across sections of the same name.
      foldedNameOf(line, foldedName);
      if (current->keys.try_emplace(foldedName, index).second) {
        current->keyOrder.push_back(index);
      }
    }
    lines_.push_back(line);
    pos = next;
  }
}

std::u16string IniDocument::decode(std::size_t from, std::size_t to) const {
  if (to <= from) return {};
  if (encoding_ != Encoding::Utf16Le) {
    return fromUtf8(std::string_view(bytes_).substr(from, to - from));
  }
  std::u16string text;
  text.reserve((to - from) / 2);
  for (std::size_t p = from; p < to; p += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes_[p]) |
                                         (static_cast<unsigned char>(bytes_[p + 1]) << 8)));
  }
  return text;
}

void IniDocument::foldedNameOf(const Line& line, std::u16string& out) const {
  out.clear();
  if (line.nameEnd <= line.nameStart) return;
  const std::string_view bytes =
      std::string_view(bytes_).substr(line.nameStart, line.nameEnd - line.nameStart);
  if (encoding_ != Encoding::Utf16Le && allAscii(bytes)) {
    // ASCII decodes unit for unit.
    out.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
      out[i] = asciiUpper(static_cast<char16_t>(bytes[i]));
    return;
  }
  out = decode(line.nameStart, line.nameEnd);
  for (char16_t& c : out)
    c = upperUnit(c);
}

std::u16string IniDocument::valueOf(const Line& line) const {
  std::u16string value = decode(line.valueStart, line.valueEnd);
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == u'"' || value.front() == u'\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

const IniDocument::Section* IniDocument::section(std::u16string_view name) const {
  const FoldedName wanted(trimBlanks(name));
  const auto it = sections_.find(wanted.view());
  return it == sections_.end() ? nullptr : &it->second;
}

const IniDocument::Line* IniDocument::entry(std::u16string_view sectionName,
                                            std::u16string_view key) const {
  const Section* s = section(sectionName);
  if (!s) return nullptr;
  const FoldedName wanted(trimBlanks(key));
  const auto it = s->keys.find(wanted.view());
  return it == s->keys.end() ? nullptr : &lines_[it->second];
}

std::optional<std::u16string> IniDocument::find(std::u16string_view sectionName,
                                                std::u16string_view key) const {
  const Line* line = entry(sectionName, key);
  if (!line) return std::nullopt;
  return valueOf(*line);
}

bool IniDocument::copyValue(std::u16string_view sectionName, std::u16string_view key, char16_t* out,
                            std::size_t size, std::size_t& copied) const {
  const Line* line = entry(sectionName, key);
  if (!line) return false;
  std::string_view bytes;
  if (line->valueEnd > line->valueStart) {
    bytes = std::string_view(bytes_).substr(line->valueStart, line->valueEnd - line->valueStart);
  }
  if (encoding_ == Encoding::Utf16Le || !allAscii(bytes)) {
    const std::u16string value = valueOf(*line);
    copied = std::min(value.size(), size - 1);
    std::copy_n(value.data(), copied, out);
    out[copied] = 0;
    return true;
  }
  // ASCII decodes unit for unit, so the quotes are seen in the bytes as valueOf sees them.
  if (bytes.size() >= 2 && bytes.front() == bytes.back() &&
      (bytes.front() == '"' || bytes.front() == '\'')) {
    bytes = bytes.substr(1, bytes.size() - 2);
  }
  copied = std::min(bytes.size(), size - 1);
  for (std::size_t i = 0; i < copied; ++i)
    out[i] = static_cast<char16_t>(bytes[i]);
  out[copied] = 0;
  return true;
}

std::vector<std::u16string> IniDocument::sectionNames() const {
  std::vector<std::u16string> names;
  for (const std::u16string& f : sectionOrder_) {
    const Section& s = sections_.at(f);
    std::u16string name = nameOf(lines_[s.headers.front()]);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

bool IniDocument::keyNames(std::u16string_view sectionName,
                           std::vector<std::u16string>& names) const {
  names.clear();
  const Section* s = section(sectionName);
  if (!s) return false;
  for (std::size_t index : s->keyOrder) {
    std::u16string name = nameOf(lines_[index]);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return true;
}

std::string IniDocument::encode(std::u16string_view text) const {
  if (encoding_ != Encoding::Utf16Le) return toUtf8(text);
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

std::string IniDocument::lineEnd() const {
  return lineEnd_.empty() ? encode(u"\n") : lineEnd_;
}

bool IniDocument::endsWithLineEnd() const {
  return lines_.empty() || lines_.back().next != lines_.back().contentEnd;
}

std::string IniDocument::withValue(std::u16string_view sectionName, std::u16string_view key,
                                   std::u16string_view value) const {
  const std::u16string_view keyName = trimBlanks(key);
  const Section* s = section(sectionName);
  std::string out;
  if (s) {
    if (const auto it = s->keys.find(folded(keyName)); it != s->keys.end()) {
      // The key's line keeps everything up to its value.
      const Line& line = lines_[it->second];
      out.reserve(bytes_.size() + value.size());
      out.append(bytes_, 0, line.valueStart);
      out += encode(value);
      out.append(bytes_, line.contentEnd, std::string::npos);
      return out;
    }
    // A new key goes after the last key (or the header) of the first section of that name,
    // so that blank lines and comments before the next section stay where they are.
    const std::size_t header = s->headers.front();
    std::size_t after = header;
    for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
      if (lines_[i].kind == Kind::Entry || lines_[i].kind == Kind::Other) after = i;
    }
    const Line& line = lines_[after];
    out.append(bytes_, 0, line.next);
    if (line.next == line.contentEnd) out += lineEnd();
    out += encode(std::u16string(keyName) + u"=" + std::u16string(value));
    out += lineEnd();
    // The line end just written replaces the missing one of a last line.
    out.append(bytes_, line.next, std::string::npos);
    return out;
  }
  // A UTF-16 file may end in half a unit; it stays last, after the new lines.
  const std::size_t end = bytes_.size() - (bytes_.size() - bodyStart_) % unitSize();
  out.assign(bytes_, 0, end);
  if (!endsWithLineEnd()) out += lineEnd();
  out += encode(u"[" + std::u16string(trimBlanks(sectionName)) + u"]");
  out += lineEnd();
  out += encode(std::u16string(keyName) + u"=" + std::u16string(value));
  out += lineEnd();
  out.append(bytes_, end, std::string::npos);
  return out;
}

std::string IniDocument::withoutKey(std::u16string_view sectionName,
                                    std::u16string_view key) const {
  const Section* s = section(sectionName);
  if (!s) return bytes_;
  const std::u16string wanted = folded(trimBlanks(key));
  std::string out;
  out.reserve(bytes_.size());
  std::size_t copied = 0;
  for (std::size_t header : s->headers) {
    for (std::size_t i = header + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
      const Line& line = lines_[i];
      // Every occurrence goes, so that no later duplicate shows through.
      if (line.kind != Kind::Entry || folded(nameOf(line)) != wanted) continue;
      out.append(bytes_, copied, line.start - copied);
      copied = line.next;
    }
  }
  out.append(bytes_, copied, std::string::npos);
  return out;
}

std::string IniDocument::withoutSection(std::u16string_view sectionName) const {
  const Section* s = section(sectionName);
  if (!s) return bytes_;
  std::string out;
  out.reserve(bytes_.size());
  std::size_t copied = 0;
  for (std::size_t header : s->headers) {
    std::size_t last = header;
    while (last + 1 < lines_.size() && lines_[last + 1].kind != Kind::Section)
      ++last;
    out.append(bytes_, copied, lines_[header].start - copied);
    copied = lines_[last].next;
  }
  out.append(bytes_, copied, std::string::npos);
  return out;
}

}  // namespace ovwin::profile
