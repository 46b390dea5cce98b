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
  int extra = 0;
  std::int32_t code = 0;
  if ((first & 0xE0) == 0xC0) {
    extra = 1;
    code = first & 0x1F;
  } else if ((first & 0xF0) == 0xE0) {
    extra = 2;
    code = first & 0x0F;
  } else if ((first & 0xF8) == 0xF0) {
    extra = 3;
    code = first & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    const int b = std::fgetc(f.file);
    if (b == EOF || (b & 0xC0) != 0x80) {
      if (b != EOF) std::ungetc(b, f.file);
      return 0xFFFD;
    }
    code = (code << 6) | (b & 0x3F);
  }
  static constexpr std::int32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
  return code;
}

}  // namespace ovhost::lisp
