// One INI file's bytes and what they say: the sections, their keys and values, found
// without regard to case. Edits answer the new bytes of the file: only the lines they touch
// change, everything else (comments, blank lines, spacing, order, the encoding and its line
// ends) is kept byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ovwin::profile {

enum class Encoding { Utf8, Utf8Mark, Utf16Le };

class IniDocument {
 public:
  explicit IniDocument(std::string bytes);

  const std::string& bytes() const noexcept { return bytes_; }
  Encoding encoding() const noexcept { return encoding_; }

  // The value of the first occurrence of key in the section; none when there is none.
  std::optional<std::u16string> find(std::u16string_view section, std::u16string_view key) const;
  // find's value copied into out (at most size - 1 units, then a terminator) with the number
  // of units copied; false, out untouched, when there is no such key. size is at least 1.
  bool copyValue(std::u16string_view section, std::u16string_view key, char16_t* out,
                 std::size_t size, std::size_t& copied) const;
  // Section names in file order, each once; empty names are left out.
  std::vector<std::u16string> sectionNames() const;
  // Key names of the section in file order, each once; false when there is no such section.
  bool keyNames(std::u16string_view section, std::vector<std::u16string>& names) const;

  // The file's bytes after the edit. Names are compared as find does.
  std::string withValue(std::u16string_view section, std::u16string_view key,
                        std::u16string_view value) const;
  std::string withoutKey(std::u16string_view section, std::u16string_view key) const;
  std::string withoutSection(std::u16string_view section) const;

 private:
  enum class Kind : unsigned char { Blank, Comment, Section, Entry, Other };
  // Where a line's parts are, as offsets into the bytes; names and values are decoded when
  // they are asked for, so parsing a file makes no text of every line.
  struct Line {
    Kind kind;
    std::size_t start;      // first byte of the line
    std::size_t nameStart;  // Section, Entry: the trimmed name
    std::size_t nameEnd;
    std::size_t valueStart;  // Entry: first byte of the value (after '=' and blanks)
    std::size_t valueEnd;    // Entry: end of the trimmed value
    std::size_t contentEnd;  // end of the text before the line end
    std::size_t next;        // first byte of the next line
  };
  // Folded names are looked up by a view of a folded copy kept on the stack, so that a
  // lookup makes no string.
  // Names are short: a multiply per unit, inline, costs less than the library's byte hash,
  // which a table growing during the parse would also run again for every name it holds.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view name) const noexcept {
      std::uint64_t h = 0xcbf29ce484222325u ^ name.size();
      for (const char16_t c : name)
        h = (h ^ c) * 0x100000001b3u;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  template <class T>
  using NameMap = std::unordered_map<std::u16string, T, NameHash, std::equal_to<>>;
  struct Section {
    std::uint32_t ordinal = 0;          // order of first appearance
    std::vector<std::size_t> headers;   // header line of each section of this name
    std::vector<std::size_t> keyOrder;  // first line of each key, in file order
  };
  // The keys of all sections in one open-addressed table, filled once the lines are known:
  // a file has thousands of keys, and so parsing makes no node and no name for each, and a
  // lookup reads one slot and the line it names.
  struct KeySlot {
    std::uint64_t hash;     // of the section's ordinal and the folded key
    std::uint32_t section;  // the section's ordinal
    std::uint32_t line;     // kFreeSlot when the slot is free
  };
  static constexpr std::uint32_t kFreeSlot = 0xFFFFFFFFu;

  template <std::size_t Unit>
  void parse();
  const Section* section(std::u16string_view name) const;
  static std::uint64_t keyHash(std::uint32_t section, std::u16string_view foldedKey) noexcept;
  // The hash of an Entry line's folded name, made without a text when it is ASCII.
  std::uint64_t lineKeyHash(std::uint32_t section, const Line& line, std::u16string& scratch) const;
  bool nameIs(const Line& line, std::u16string_view foldedName) const;
  void indexKeys(std::vector<KeySlot>& pending);
  // The first line of the folded key in the section; null when there is none.
  const Line* keyLine(const Section& section, std::u16string_view foldedKey) const;
  // The line of the first occurrence of key in the section; null when there is none.
  const Line* entry(std::u16string_view section, std::u16string_view key) const;
  // The folded name of a line, made in place of what out held.
  void foldedNameOf(const Line& line, std::u16string& out) const;
  std::u16string decode(std::size_t from, std::size_t to) const;
  std::u16string nameOf(const Line& line) const { return decode(line.nameStart, line.nameEnd); }
  std::u16string valueOf(const Line& line) const;
  std::size_t unitSize() const noexcept { return encoding_ == Encoding::Utf16Le ? 2 : 1; }
  std::string encode(std::u16string_view text) const;
  std::string lineEnd() const;
  bool endsWithLineEnd() const;

  std::string bytes_;
  Encoding encoding_ = Encoding::Utf8;
  std::size_t bodyStart_ = 0;  // after the byte-order mark
  std::string lineEnd_;        // the file's first line end, encoded; empty when it has none
  std::vector<Line> lines_;
  std::vector<std::u16string> sectionOrder_;  // folded names, first appearance
  NameMap<Section> sections_;
  std::vector<KeySlot> keySlots_;  // a power of two of them
};

// Blanks removed at both ends: space, tab, vertical tab, form feed.
std::u16string_view trimBlanks(std::u16string_view text) noexcept;

}  // namespace ovwin::profile
