// Reading and writing the UTF-8 files that open gives to LISP.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "objects.h"

namespace ovhost::lisp {

class Interp;

// The open file of an argument, checked to be open in the right direction.
FileObj& fileArg(Interp& interp, const Value& v, bool forWriting);

void writeToFile(Interp& interp, const Value& file, std::u16string_view text);

// The next line without its line end ("\n" or "\r\n"); none at the end of the file.
std::optional<std::u16string> readLine(FileObj& f);

// The next character (a code point; "\r\n" reads as 10); -1 at the end of the file.
std::int32_t readChar(FileObj& f);

}  // namespace ovhost::lisp
