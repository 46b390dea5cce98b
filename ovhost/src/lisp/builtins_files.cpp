// File functions: open, close, read-line, write-line, read-char, write-char, findfile and
// load. Files are UTF-8; names may be in the drive form or POSIX.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "args.h"
#include "builtins.h"
#include "file_io.h"
#include "impl.h"
#include "ovwin/text.h"
#include "paths.h"
#include "reader.h"

namespace ovhost::lisp {

namespace {

// A malformed mode raises an error, but a name without a path or a file that cannot be opened
// answers nil, so that the program can test the result.
Value openFn(Interp& interp, Args args, void*) {
  arity(interp, args, 2, 2);
  const std::u16string name = stringArg(interp, args[0]).str();
  const std::u16string mode = stringArg(interp, args[1]).str();
  const char* how = nullptr;
  if (mode.size() == 1) {
    // Setting bit 0x20 folds ASCII capitals to small letters: R is 0x52 and becomes 0x72, r. Modes
    // longer than one letter never get here and are refused below.
    switch (mode[0] | 0x20) {
      case u'r':
        how = "rb";
        break;
      case u'w':
        how = "wb";
        break;
      case u'a':
        how = "ab";
        break;
      default:
        break;
    }
  }
  if (!how) interp.raise(u"bad argument value: open mode: " + interp.print(args[1], true));
  const std::string path = posixPathOf(name);
  if (path.empty()) return Value();
  std::FILE* f = std::fopen(path.c_str(), how);
  if (!f) return Value();
  // The FileObj takes over the stream. Its second argument is true for the modes w and a, and
  // false for r.
  return Value::object(new FileObj(f, how[0] != 'r'));
}

Value closeFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  if (args[0].type() != Type::File) interp.badArgument(u"filep", args[0]);
  FileObj& f = *args[0].as<FileObj>();
  // A null stream marks a file already closed; a second close raises instead of passing the null
  // to fclose.
  if (!f.file)
    interp.raise(u"bad argument value: the file is closed: " + interp.print(args[0], true));
  // fclose also writes out what is still buffered, so it can fail even though the earlier writes
  // seemed to succeed.
  const bool ok = std::fclose(f.file) == 0;
  // The stream is gone after fclose even when that fails, so the pointer is cleared before the
  // error is raised; otherwise a later close would use it again.
  f.file = nullptr;
  if (!ok) interp.raise(u"file close failed: " + interp.print(args[0], true));
  return Value();
}

Value readLineFn(Interp& interp, Args args, void*) {
  arity(interp, args, 0, 1);
  if (args.empty() || args[0].isNil()) return Value();  // no keyboard to read from
  std::optional<std::u16string> line = readLine(fileArg(interp, args[0], false));
  // An empty line answers an empty string and only a missing line answers nil, so a reading loop
  // can test for nil without stopping at blank lines.
  return line ? makeString(std::move(*line)) : Value();
}

Value readCharFn(Interp& interp, Args args, void*) {
  arity(interp, args, 0, 1);
  if (args.empty() || args[0].isNil()) return Value();
  const std::int32_t c = readChar(fileArg(interp, args[0], false));
  // A negative code from readChar means there is no character, and becomes nil.
  return c < 0 ? Value() : Value::integer(c);
}

Value writeLineFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 2);
  std::u16string text = stringArg(interp, args[0]).str();
  // The newline goes on a copy; the answer is the argument as it was given, without it.
  text.push_back(u'\n');
  if (args.size() > 1 && !args[1].isNil()) {
    writeToFile(interp, args[1], text);
  } else {
    interp.impl().write(text);
  }
  return args[0];
}

Value writeCharFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 2);
  const std::int32_t code = intArg(interp, args[0]);
  // 0x10FFFF is the last Unicode code point. The test also keeps negative numbers from turning
  // into huge ones in the cast to char32_t.
  if (code < 0 || code > 0x10FFFF) {
    interp.raise(u"bad argument value: character code: " + interp.print(args[0], true));
  }
  // A string rather than one unit, because a character above 0xFFFF takes two UTF-16 units.
  std::u16string text;
  ovwin::appendCharacter(text, static_cast<char32_t>(code));
  if (args.size() > 1 && !args[1].isNil()) {
    writeToFile(interp, args[1], text);
  } else {
    interp.impl().write(text);
  }
  return args[0];
}

// The full name of an existing file or folder, in the drive form; nil when there is none.
Value findfileFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 1);
  const std::u16string name = stringArg(interp, args[0]).str();
  const std::string path = posixPathOf(name);
  struct stat st {};
  // stat succeeds for folders as well as files, and nothing here tells them apart.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return Value();
  // A name that came with a drive keeps its own spelling and only has its slashes turned, so
  // C:/lib/a.lsp answers C:\lib\a.lsp. Other names are answered from the resolved path.
  const bool hasDrive = name.size() >= 2 && name[1] == u':';
  if (!hasDrive) return makeString(driveFormOf(path));
  std::u16string out = name;
  for (char16_t& c : out) {
    if (c == u'/') c = u'\\';
  }
  return makeString(std::move(out));
}

// Appends the file to bytes. On a read error the part already read stays there, so the content
// counts only when the answer is true.
bool readWholeFile(const std::string& path, std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    bytes.append(buf, n);
  // fread gives 0 both at the end and on an error; ferror tells the two apart, and must be asked
  // before fclose ends the stream.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// (load name [onfailure]): evaluates the file's forms one after another and answers the
// last value; a file that cannot be found or read answers onfailure when it is given.
Value loadFn(Interp& interp, Args args, void*) {
  arity(interp, args, 1, 2);
  const std::u16string name = stringArg(interp, args[0]).str();
  const std::string path = interp.host().findLispFile(name);
  std::string bytes;
  if (path.empty() || !readWholeFile(path, bytes)) {
    // The number of arguments decides, not their value, so an explicit nil is answered too. It
    // covers only finding and reading the file: an error while a form is evaluated still goes to
    // the caller.
    if (args.size() > 1) return args[1];
    interp.raise(u"LOAD failed: " + interp.print(args[0], true));
  }
  std::u16string text = ovwin::fromUtf8(bytes);
  // A leading byte order mark would otherwise reach the reader as part of the first form.
  if (!text.empty() && text[0] == u'\xFEFF') text.erase(0, 1);
  Reader reader(interp, text, name);
  Value form;
  Value result;
  std::size_t begin = 0;
  std::size_t end = 0;
  // Each form is evaluated before the next one is read, so definitions made early in the file are
  // in force for later forms, and stay made if a later form fails. A file without forms answers
  // nil.
  while (reader.next(form, begin, end))
    result = interp.eval(form);
  return result;
}

}  // namespace

void registerFileBuiltins(Interp& interp) {
  interp.defineSubr(u"open", openFn);
  interp.defineSubr(u"close", closeFn);
  interp.defineSubr(u"read-line", readLineFn);
  interp.defineSubr(u"read-char", readCharFn);
  interp.defineSubr(u"write-line", writeLineFn);
  interp.defineSubr(u"write-char", writeCharFn);
  interp.defineSubr(u"findfile", findfileFn);
  interp.defineSubr(u"load", loadFn);
}

}  // namespace ovhost::lisp
