// UTF-8 file access for LISP: a byte-order mark at the start is skipped, malformed bytes
// read as U+FFFD.
#include "file_io.h"

#include "interp.h"
#include "ovwin/text.h"

namespace ovhost::lisp {

namespace {

void skipByteOrderMark(FileObj& f) {
  if (f.started) return;
  f.started = true;
  const int a = std::fgetc(f.file);
  if (a == 0xEF) {
    const int b = std::fgetc(f.file);
    if (b == 0xBB) {
      const int c = std::fgetc(f.file);
      if (c == 0xBF) return;
      std::rewind(f.file);
      return;
    }
    std::rewind(f.file);
    return;
  }
  if (a != EOF) std::ungetc(a, f.file);
}

}  // namespace

FileObj& fileArg(Interp& interp, const Value& v, bool forWriting) {
  if (v.type() != Type::File) interp.badArgument(u"filep", v);
  FileObj& f = *v.as<FileObj>();
  if (!f.file) interp.raise(u"bad argument value: the file is closed: " + interp.print(v, true));
  if (f.writing != forWriting) {
    interp.raise(std::u16string(u"bad argument value: the file is not open for ") +
                 (forWriting ? u"writing: " : u"reading: ") + interp.print(v, true));
  }
  return f;
}

void writeToFile(Interp& interp, const Value& file, std::u16string_view text) {
  FileObj& f = fileArg(interp, file, true);
  const std::string bytes = ovwin::toUtf8(text);
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.file) != bytes.size()) {
    interp.raise(u"file write failed: " + interp.print(file, true));
  }
}

std::optional<std::u16string> readLine(FileObj& f) {
  skipByteOrderMark(f);
  std::string bytes;
  int c = std::fgetc(f.file);
  if (c == EOF) return std::nullopt;
  while (c != EOF && c != '\n') {
    bytes.push_back(static_cast<char>(c));
    c = std::fgetc(f.file);
  }
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  return ovwin::fromUtf8(bytes);
}

std::int32_t readChar(FileObj& f) {
  skipByteOrderMark(f);
  const int first = std::fgetc(f.file);
  if (first == EOF) return -1;
  if (first == '\r') {
    const int next = std::fgetc(f.file);
    if (next == '\n') return 10;
    if (next != EOF) std::ungetc(next, f.file);
    return 13;
  }
  if (first < 0x80) return first;
  // The bytes that the lead byte announces are read as far as they can continue it; the
  // platform's decoder then says whether they are one valid character. A sequence that is
  // not reads as one U+FFFD, and a byte that cannot continue it is left for the next read.
  const int extra = first >= 0xF8   ? -1
                    : first >= 0xF0 ? 3
                    : first >= 0xE0 ? 2
                    : first >= 0xC0 ? 1
                                    : -1;
  if (extra < 0) return 0xFFFD;
  std::string bytes(1, static_cast<char>(first));
  for (int k = 0; k < extra; ++k) {
    const int b = std::fgetc(f.file);
    if (b == EOF || (b & 0xC0) != 0x80) {
      if (b != EOF) std::ungetc(b, f.file);
      return 0xFFFD;
    }
    bytes.push_back(static_cast<char>(b));
  }
  std::size_t used = 0;
  const char32_t code = ovwin::firstCharacter(bytes, used);
  return used == bytes.size() ? static_cast<std::int32_t>(code) : 0xFFFD;
}

}  // namespace ovhost::lisp
