// Parsing keeps, for every line, where its bytes are, so that an edit can splice new text
// into the original bytes instead of regenerating the file, and a lookup decodes only the
// value it answers.
#include "ini_document.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) {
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
  std::vector<KeySlot> pending;  // every key line under a section, in file order
  pending.reserve(lines_.capacity());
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
      auto [it, added] = sections_.try_emplace(foldedName);
      if (added) {
        it->second.ordinal = static_cast<std::uint32_t>(sectionOrder_.size());
        sectionOrder_.push_back(foldedName);
      }
      it->second.headers.push_back(index);
      current = &it->second;
    } else if (line.kind == Kind::Entry && current) {
      pending.push_back(KeySlot{lineKeyHash(current->ordinal, line, foldedName), current->ordinal,
                                static_cast<std::uint32_t>(index)});
    }
    lines_.push_back(line);
    pos = next;
  }
  indexKeys(pending);
}

std::uint64_t IniDocument::keyHash(std::uint32_t section, std::u16string_view foldedKey) noexcept {
  std::uint64_t h = NameHash{}(foldedKey) + (section + 1) * 0x9E3779B97F4A7C15u;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  return h ^ (h >> 33);
}

std::uint64_t IniDocument::lineKeyHash(std::uint32_t section, const Line& line,
                                       std::u16string& scratch) const {
  const std::string_view bytes =
      std::string_view(bytes_).substr(line.nameStart, line.nameEnd - line.nameStart);
  if (encoding_ != Encoding::Utf16Le && allAscii(bytes)) {
    char16_t units[64];
    if (bytes.size() <= std::size(units)) {
      for (std::size_t i = 0; i < bytes.size(); ++i)
        units[i] = asciiUpper(static_cast<char16_t>(bytes[i]));
      return keyHash(section, std::u16string_view(units, bytes.size()));
    }
  }
  foldedNameOf(line, scratch);
  return keyHash(section, scratch);
}

bool IniDocument::nameIs(const Line& line, std::u16string_view foldedName) const {
  const std::string_view bytes =
      std::string_view(bytes_).substr(line.nameStart, line.nameEnd - line.nameStart);
  if (encoding_ != Encoding::Utf16Le && allAscii(bytes)) {
    if (bytes.size() != foldedName.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (asciiUpper(static_cast<char16_t>(bytes[i])) != foldedName[i]) return false;
    }
    return true;
  }
  std::u16string name;
  foldedNameOf(line, name);
  return name == foldedName;
}

// Keys go in in file order, so that the first occurrence of a key is the one kept, also
// across sections of the same name. A table at most two thirds full keeps probes short.
void IniDocument::indexKeys(std::vector<KeySlot>& pending) {
  std::size_t capacity = 16;
  while (capacity < pending.size() + pending.size() / 2)
    capacity *= 2;
  keySlots_.assign(capacity, KeySlot{0, 0, kFreeSlot});
  const std::size_t mask = capacity - 1;
  std::vector<Section*> byOrdinal(sectionOrder_.size());
  for (auto& [name, section] : sections_)
    byOrdinal[section.ordinal] = &section;
  std::u16string folded;
  for (const KeySlot& key : pending) {
    const Line& line = lines_[key.line];
    bool known = false;
    std::size_t i = key.hash & mask;
    for (; keySlots_[i].line != kFreeSlot; i = (i + 1) & mask) {
      const KeySlot& slot = keySlots_[i];
      if (slot.hash != key.hash || slot.section != key.section) continue;
      foldedNameOf(line, folded);
      if (nameIs(lines_[slot.line], folded)) {
        known = true;
        break;
      }
    }
    if (known) continue;
    keySlots_[i] = key;
    byOrdinal[key.section]->keyOrder.push_back(key.line);
  }
}

const IniDocument::Line* IniDocument::keyLine(const Section& section,
                                              std::u16string_view foldedKey) const {
  const std::uint64_t hash = keyHash(section.ordinal, foldedKey);
  const std::size_t mask = keySlots_.size() - 1;
  for (std::size_t i = hash & mask; keySlots_[i].line != kFreeSlot; i = (i + 1) & mask) {
    const KeySlot& slot = keySlots_[i];
    if (slot.hash == hash && slot.section == section.ordinal &&
        nameIs(lines_[slot.line], foldedKey)) {
      return &lines_[slot.line];
    }
  }
  return nullptr;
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
  return keyLine(*s, wanted.view());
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
    if (const Line* found = keyLine(*s, folded(keyName))) {
      // The key's line keeps everything up to its value.
      const Line& line = *found;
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
