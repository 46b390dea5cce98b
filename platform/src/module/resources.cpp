// Resource tables: the text format's parser, the ELF section reader for code libraries,
// string loading and the current resource module.
#include <elf.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/boundary.h"
#include "module_record.h"
#include "ovwin/error.h"
#include "ovwin/module.h"
#include "ovwin/text.h"

namespace ovwin::detail {

namespace {

// Reads one token: a quoted text with escapes, or a run of non-blank characters.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  // Fails at the end of the line or at a quote, without consuming the quote, so that quoted can be
  // tried next. A successful word holds at least one character.
  bool word(std::string& out) {
    skipBlanks();
    if (pos_ >= line_.size() || line_[pos_] == '"') return false;
    const std::size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t')
      ++pos_;
    out.assign(line_.substr(start, pos_ - start));
    return true;
  }

  bool number(long& out) {
    std::string w;
    if (!word(w)) return false;
    char* end = nullptr;
    out = std::strtol(w.c_str(), &end, 10);
    // The whole word must be a number: "12" passes, "12x" does not. On failure out may still have
    // been written.
    return end && *end == 0 && !w.empty();
  }

  // Fails on a text without its closing quote and leaves out untouched. The bytes are collected
  // first and decoded together, so a character of several UTF-8 bytes is never split.
  bool quoted(std::u16string& out) {
    skipBlanks();
    if (pos_ >= line_.size() || line_[pos_] != '"') return false;
    ++pos_;
    std::string raw;
    while (pos_ < line_.size() && line_[pos_] != '"') {
      char c = line_[pos_++];
      // A backslash before any character not listed gives that character, which is how a quote or
      // a backslash gets into a text.
      if (c == '\\' && pos_ < line_.size()) {
        const char e = line_[pos_++];
        switch (e) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case 'r':
            c = '\r';
            break;
          case '0':
            c = '\0';
            break;
          default:
            c = e;
            break;
        }
      }
      raw.push_back(c);
    }
    if (pos_ >= line_.size()) return false;
    ++pos_;
    out = fromUtf8(raw);
    return true;
  }

 private:
  void skipBlanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t'))
      ++pos_;
  }
  std::string_view line_;
  std::size_t pos_ = 0;
};

// Control kinds are stored in capitals, so "button" and "BUTTON" give the same kind.
std::u16string upperAscii(const std::string& s) {
  std::u16string out;
  for (char c : s)
    out.push_back(asciiUpper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Reads line by line; unknown keywords, the format line among them, are ignored. A repeated string
// id keeps the last text, whereas repeated dialogs are all kept and findDialogTemplate returns the
// first.
ResourceTable parseResources(std::string_view text) {
  ResourceTable table;
  DialogTemplate* dialog = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Lines may also end in a zero byte, as strings placed in an ELF section do. The explicit
    // length 2 is needed because the literal would otherwise end at that zero.
    std::size_t end = text.find_first_of(std::string_view("\n\0", 2), pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    LineReader reader(line);
    std::string keyword;
    // Blank lines stop here too, as they hold no word.
    if (!reader.word(keyword) || keyword[0] == '#') continue;
    if (keyword == "STRING") {
      long id = 0;
      std::u16string value;
      if (reader.number(id) && id >= 0 && id <= 0xFFFF && reader.quoted(value))
        table.strings[static_cast<UINT>(id)] = value;
    } else if (keyword == "DIALOG") {
      long id = 0;
      std::u16string caption;
      if (reader.number(id) && reader.quoted(caption)) {
        table.dialogs.push_back({static_cast<int>(id), caption, {}});
        // Adding a dialog may move the earlier ones, so the pointer is taken afresh after each
        // push. CONTROL lines only grow the dialog's own list and leave it valid.
        dialog = &table.dialogs.back();
      }
    } else if (keyword == "CONTROL" && dialog) {
      long id = 0;
      std::string kind;
      std::u16string controlText;
      if (reader.number(id) && reader.word(kind) && reader.quoted(controlText))
        dialog->controls.push_back({static_cast<int>(id), upperAscii(kind), controlText});
    } else if (keyword == "END") {
      // Controls after this are dropped until another DIALOG line opens.
      dialog = nullptr;
    }
  }
  return table;
}

// Goes from the file header to the section headers, then to the table of section names, and
// compares names until one fits. Only 64-bit files are read. A damaged file and a missing section
// both give an empty result.
std::string readElfSection(const std::string& path, const char* sectionName) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  Elf64_Ehdr header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return {};
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return {};
  // The entry size must match because the headers are read straight into an array, and the index
  // of the name table must lie within it. The limit of 4096 bounds the allocation.
  if (header.e_shoff == 0 || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum == 0 ||
      header.e_shstrndx >= header.e_shnum || header.e_shnum > 4096)
    return {};
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  in.seekg(static_cast<std::streamoff>(header.e_shoff));
  if (!in.read(reinterpret_cast<char*>(sections.data()),
               static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
    return {};
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  // Sizes come from the file, so they are checked before memory is set aside: at most 16 MiB here
  // and for the section itself.
  if (names.sh_size > (1u << 24)) return {};
  std::string nameTable(names.sh_size, '\0');
  in.seekg(static_cast<std::streamoff>(names.sh_offset));
  if (!in.read(nameTable.data(), static_cast<std::streamsize>(nameTable.size()))) return {};
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_name >= nameTable.size()) continue;
    // The string's own terminator ends the comparison even if the table lacks a final zero.
    if (std::strcmp(nameTable.c_str() + s.sh_name, sectionName) != 0) continue;
    // A NOBITS section has a size but no bytes in the file, so reading at its offset would return
    // something else's data.
    if (s.sh_type == SHT_NOBITS || s.sh_size > (1u << 24)) return {};
    std::string data(s.sh_size, '\0');
    in.seekg(static_cast<std::streamoff>(s.sh_offset));
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) return {};
    return data;
  }
  return {};
}

// Threads asking at once wait for a single parse. If it throws, nothing is marked as done and the
// next call tries again. Once it has succeeded the table is never changed, so it can be read
// without a lock.
const ResourceTable& resourcesOf(ModuleRecord& record) {
  std::call_once(record.resourcesRead, [&record] {
    std::string text;
    if (record.dataFile) {
      std::ifstream in(record.path, std::ios::binary);
      std::ostringstream all;
      all << in.rdbuf();
      text = all.str();
      // A resource file begins with its format line; anything else holds no resources.
      if (text.rfind("OVRES 1", 0) != 0) text.clear();
    } else {
      text = readElfSection(record.path, ".ovrsrc");
    }
    record.resources = std::make_unique<ResourceTable>(parseResources(text));
  });
  return *record.resources;
}

}  // namespace ovwin::detail

namespace ovwin {

// The text belongs to the module's record and lasts until the module's last FreeLibrary. Null
// stands for an unknown handle as well as an unknown id.
const std::u16string* findString(HINSTANCE module, UINT id) noexcept {
  return detail::guardedQuietly<const std::u16string*>(nullptr, [&]() -> const std::u16string* {
    detail::ModuleRecord* r = detail::recordOf(module);
    if (!r) return nullptr;
    const detail::ResourceTable& t = detail::resourcesOf(*r);
    auto it = t.strings.find(id);
    return it == t.strings.end() ? nullptr : &it->second;
  });
}

const DialogTemplate* findDialogTemplate(HINSTANCE module, int id) noexcept {
  return detail::guardedQuietly<const DialogTemplate*>(nullptr, [&]() -> const DialogTemplate* {
    detail::ModuleRecord* r = detail::recordOf(module);
    if (!r) return nullptr;
    for (const DialogTemplate& d : detail::resourcesOf(*r).dialogs) {
      if (d.id == id) return &d;
    }
    return nullptr;
  });
}

}  // namespace ovwin

namespace {

// One setting for the whole process, shared by all threads; null means the executable.
std::atomic<HINSTANCE> currentResourceModule{nullptr};

}  // namespace

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) noexcept {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string* s = ovwin::findString(module, id);
  if (!s) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    if (size > 0) buffer[0] = 0;
    return 0;
  }
  // With size 0, buffer is the address of a pointer: it receives the address of the stored text,
  // and the length is returned. The caller must provide room for a pointer and must not write
  // through it.
  if (size == 0) {
    const WCHAR* p = s->c_str();
    std::memcpy(buffer, &p, sizeof p);
    return static_cast<int>(s->size());
  }
  // A text too long for the buffer is cut without an error.
  return static_cast<int>(ovwin::wideCopy(buffer, static_cast<std::size_t>(size), *s));
}

HINSTANCE AfxGetResourceHandle() noexcept {
  HINSTANCE h = currentResourceModule.load();
  return h ? h : GetModuleHandleW(nullptr);
}

// Takes no reference, so the caller keeps the module loaded while it is set. Null goes back to the
// executable.
void AfxSetResourceHandle(HINSTANCE module) noexcept {
  currentResourceModule.store(module);
}
