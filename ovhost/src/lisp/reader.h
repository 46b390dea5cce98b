// The reader: LISP text to values, one top-level form at a time. It keeps its own stack of
// open lists, so deep nesting costs heap, never C++ stack, and is refused beyond a limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "value.h"

namespace ovhost::lisp {

class Interp;

class Reader {
 public:
  // Nesting of lists and quotes beyond this is a read error.
  static constexpr std::size_t kMaxNesting = 10000;

  // sourceName, when given, is named in error messages ("line 3, column 7 of a.lsp").
  Reader(Interp& interp, std::u16string_view text, std::u16string_view sourceName = u"");

  // Reads the next form; false at the end of the text. begin and end delimit the form's
  // text. Malformed text raises a LISP error naming where.
  bool next(Value& form, std::size_t& begin, std::size_t& end);
  // The line (from 1) of an offset into the text.
  std::uint32_t lineAt(std::size_t offset) const;

 private:
  bool skipSpaceAndComments();
  Value readString();
  [[noreturn]] void fail(std::u16string_view what, std::size_t at, std::u16string_view after);
  std::u16string where(std::size_t at) const;

  Interp& interp_;
  std::u16string_view text_;
  std::u16string_view source_;
  std::size_t pos_ = 0;
  // While source lines are recorded: the line of linePos_, moved forward as lists open.
  std::uint32_t lineAtPos(std::size_t offset);
  std::size_t linePos_ = 0;
  std::uint32_t line_ = 1;
};

}  // namespace ovhost::lisp
