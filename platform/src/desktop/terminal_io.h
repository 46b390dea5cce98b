// The terminal under the terminal driver: keys read one at a time in raw mode, text written
// so that nothing in it can act on the terminal, the edit line redrawn in place, and the
// status lines kept at the bottom of the screen while other output scrolls above them.
#pragma once

#include <termios.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovwin::desktop::detail {

struct Key {
  enum class Kind : std::uint8_t {
    Character,
    Enter,
    Escape,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Function,  // number: 1 to 12
    End_of_input,
    Other,
  };
  Kind kind = Kind::Other;
  char16_t character = 0;  // Character: one UTF-16 unit of what was typed
  int number = 0;
};

// Text made safe to show: control characters become their printed pictures (U+2400 ...),
// lone surrogates U+FFFD, tabs a space; line feeds stay when lines is true.
std::string displayText(std::u16string_view text, bool lines = false);

// Columns that a shown text takes (one a character; wide characters two).
std::size_t columnsOf(std::u16string_view text);
// The longest start of a text that fits in that many columns, with "…" at its end when the
// text was cut.
std::u16string cutToColumns(std::u16string_view text, std::size_t columns);

class Terminal {
 public:
  Terminal(int in, int out) noexcept;
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool outputIsTerminal() const noexcept { return outTty_; }
  int columns() const noexcept;
  int rows() const noexcept;

  // Writes text as it is (after standard output's buffer, so the two keep their order).
  void write(std::string_view bytes);
  void writeLine(std::string_view bytes) { write(std::string(bytes) + "\n"); }
  void bell();

  // The next key; End_of_input when input has ended. Raw mode lasts for the scope of an
  // Input object.
  Key readKey();
  class Input {
   public:
    explicit Input(Terminal& t);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

   private:
    friend class Terminal;
    Terminal& terminal_;
    Input* outer_ = nullptr;
    bool raw_ = false;
    struct termios saved_ {};
    struct termios rawMode_ {};
  };

  // While it lives, another program has the terminal: the mode it had before raw input and
  // the whole screen (the status lines come back afterwards).
  class Pause {
   public:
    explicit Pause(Terminal& t);
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    Terminal& terminal_;
    std::vector<std::string> status_;
  };

  // Redraws the current line as prompt + text with the caret at that unit and the units
  // from selFrom to selTo shown selected; a long text scrolls sideways around the caret.
  void drawEditLine(std::string_view prompt, std::u16string_view text, std::size_t caret,
                    std::size_t selFrom, std::size_t selTo);
  // Ends the edit line.
  void endLine() { write("\n"); }

  // The status lines at the bottom of the screen, replaced as a whole: an empty list takes
  // them away and gives the screen back. Without a terminal each change is one plain line.
  void setStatusLines(const std::vector<std::string>& lines);

 private:
  bool readByte(unsigned char& byte, int timeoutMs);
  void drawStatus();
  void reserve(int count);
  void release();

  int in_;
  int out_;
  bool inTty_;
  bool outTty_;
  std::vector<std::string> status_;
  int reserved_ = 0;                    // status rows held at the bottom
  int reservedRows_ = 0;                // the screen's rows when they were reserved
  std::size_t scroll_ = 0;              // the edit line's first shown unit
  std::vector<unsigned char> pending_;  // bytes read ahead while decoding a key
  Input* input_ = nullptr;              // the raw-input scope in force, if any
};

}  // namespace ovwin::desktop::detail
