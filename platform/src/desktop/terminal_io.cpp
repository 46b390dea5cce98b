// Raw key input, safe text, the in-place edit line and the bottom status lines of the
// terminal driver. The status lines live below a scrolling region (DECSTBM), so output and
// prompts scroll above them and they are redrawn in place.
#include "terminal_io.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "ovwin/text.h"

namespace ovwin::desktop::detail {

namespace {

// How long the rest of an escape sequence may take after its ESC: a lone ESC is Escape.
constexpr int kSequenceWaitMs = 50;

bool isHigh(char16_t c) noexcept {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool isLow(char16_t c) noexcept {
  return c >= 0xDC00 && c <= 0xDFFF;
}

char32_t codePointAt(std::u16string_view t, std::size_t i, std::size_t& units) {
  if (isHigh(t[i]) && i + 1 < t.size() && isLow(t[i + 1])) {
    units = 2;
    return 0x10000 + ((static_cast<char32_t>(t[i]) - 0xD800) << 10) + (t[i + 1] - 0xDC00);
  }
  units = 1;
  return t[i];
}

int widthOf(char32_t cp) {
  const auto w = static_cast<UEastAsianWidth>(
      u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_EAST_ASIAN_WIDTH));
  return (w == U_EA_WIDE || w == U_EA_FULLWIDTH) ? 2 : 1;
}

}  // namespace

std::string displayText(std::u16string_view text, bool lines) {
  std::u16string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\n' && lines) {
      safe.push_back(c);
    } else if (c == u'\r' && lines && i + 1 < text.size() && text[i + 1] == u'\n') {
      continue;  // CR LF is one line break
    } else if (c == u'\t') {
      safe.push_back(u' ');
    } else if (c < 0x20) {
      safe.push_back(static_cast<char16_t>(0x2400 + c));
    } else if (c == 0x7F) {
      safe.push_back(0x2421);
    } else if ((c >= 0x80 && c <= 0x9F) || (isLow(c) && (i == 0 || !isHigh(text[i - 1]))) ||
               (isHigh(c) && (i + 1 >= text.size() || !isLow(text[i + 1])))) {
      // C1 controls would act on the terminal; lone surrogates are no text.
      safe.push_back(0xFFFD);
    } else {
      safe.push_back(c);
    }
  }
  return ovwin::toUtf8(safe);
}

std::size_t columnsOf(std::u16string_view text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t units = 1;
    columns += static_cast<std::size_t>(widthOf(codePointAt(text, i, units)));
    i += units;
  }
  return columns;
}

std::u16string cutToColumns(std::u16string_view text, std::size_t columns) {
  if (columns == 0) return {};
  std::size_t used = 0;
  std::size_t fits = 0;  // units that fit with room left for the mark
  for (std::size_t i = 0; i < text.size();) {
    std::size_t units = 1;
    const auto w = static_cast<std::size_t>(widthOf(codePointAt(text, i, units)));
    if (used + w > columns) return std::u16string(text.substr(0, fits)) + u"\u2026";
    used += w;
    i += units;
    if (used + 1 <= columns) fits = i;
  }
  return std::u16string(text);
}

Terminal::Terminal(int in, int out) noexcept
    : in_(in), out_(out), inTty_(::isatty(in) != 0), outTty_(::isatty(out) != 0) {}

namespace {

// The terminal whose status rows are reserved: a process that ends without taking them away
// (an exit from inside a script) still gives the screen back.
Terminal* reservedTerminal = nullptr;

void releaseAtExit() {
  if (reservedTerminal) reservedTerminal->setStatusLines({});
}

}  // namespace

Terminal::~Terminal() {
  if (reserved_) release();
  if (reservedTerminal == this) reservedTerminal = nullptr;
}

int Terminal::columns() const noexcept {
  struct winsize ws {};
  if (outTty_ && ::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

int Terminal::rows() const noexcept {
  struct winsize ws {};
  if (outTty_ && ::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) return ws.ws_row;
  return 24;
}

void Terminal::write(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t n = ::write(out_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to write: nothing is shown
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Terminal::bell() {
  if (outTty_) write("\a");
}

Terminal::Input::Input(Terminal& t) : terminal_(t), outer_(t.input_) {
  t.input_ = this;
  if (!t.inTty_ || ::tcgetattr(t.in_, &saved_) != 0) return;
  rawMode_ = saved_;
  rawMode_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  rawMode_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  rawMode_.c_cc[VMIN] = 1;
  rawMode_.c_cc[VTIME] = 0;
  raw_ = ::tcsetattr(t.in_, TCSANOW, &rawMode_) == 0;
}

Terminal::Input::~Input() {
  if (raw_) ::tcsetattr(terminal_.in_, TCSANOW, &saved_);
  terminal_.input_ = outer_;
}

Terminal::Pause::Pause(Terminal& t) : terminal_(t), status_(t.status_) {
  if (!status_.empty()) t.setStatusLines({});
  // The outermost raw scope knows the mode the terminal had before any of them.
  Input* outermost = t.input_;
  while (outermost && outermost->outer_)
    outermost = outermost->outer_;
  if (outermost && t.input_->raw_) ::tcsetattr(t.in_, TCSANOW, &outermost->saved_);
}

Terminal::Pause::~Pause() {
  if (terminal_.input_ && terminal_.input_->raw_)
    ::tcsetattr(terminal_.in_, TCSANOW, &terminal_.input_->rawMode_);
  if (!status_.empty()) terminal_.setStatusLines(status_);
}

bool Terminal::readByte(unsigned char& byte, int timeoutMs) {
  if (!pending_.empty()) {
    byte = pending_.front();
    pending_.erase(pending_.begin());
    return true;
  }
  if (timeoutMs >= 0) {
    struct pollfd p {
      in_, POLLIN, 0
    };
    int r;
    do {
      r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) return false;
  }
  for (;;) {
    const ssize_t n = ::read(in_, &byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

Key Terminal::readKey() {
  unsigned char b = 0;
  if (!readByte(b, -1)) return Key{Key::Kind::End_of_input};
  switch (b) {
    case '\r':
    case '\n':
      return Key{Key::Kind::Enter};
    case '\t':
      return Key{Key::Kind::Tab};
    case 0x7F:
    case 0x08:
      return Key{Key::Kind::Backspace};
    case 0x03:  // Ctrl+C and Ctrl+D give up, as Escape does
    case 0x04:
      return Key{Key::Kind::Escape};
    case 0x1B: {
      unsigned char next = 0;
      if (!readByte(next, kSequenceWaitMs)) return Key{Key::Kind::Escape};
      if (next != '[' && next != 'O') {
        pending_.push_back(next);
        return Key{Key::Kind::Escape};
      }
      std::string params;
      unsigned char final = 0;
      for (int guard = 0; guard < 16; ++guard) {
        unsigned char c = 0;
        if (!readByte(c, kSequenceWaitMs)) return Key{Key::Kind::Other};
        if (c >= 0x40 && c <= 0x7E) {
          final = c;
          break;
        }
        params.push_back(static_cast<char>(c));
      }
      if (next == 'O') {
        if (final >= 'P' && final <= 'S') return Key{Key::Kind::Function, 0, final - 'P' + 1};
      }
      switch (final) {
        case 'A':
          return Key{Key::Kind::Up};
        case 'B':
          return Key{Key::Kind::Down};
        case 'C':
          return Key{Key::Kind::Right};
        case 'D':
          return Key{Key::Kind::Left};
        case 'H':
          return Key{Key::Kind::Home};
        case 'F':
          return Key{Key::Kind::End};
        case '~': {
          const int code = std::atoi(params.c_str());
          if (code == 1 || code == 7) return Key{Key::Kind::Home};
          if (code == 4 || code == 8) return Key{Key::Kind::End};
          if (code == 3) return Key{Key::Kind::Delete};
          static constexpr int kF[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
          for (int i = 0; i < 12; ++i) {
            if (code == kF[i]) return Key{Key::Kind::Function, 0, i + 1};
          }
          return Key{Key::Kind::Other};
        }
        default:
          return Key{Key::Kind::Other};
      }
    }
    default:
      break;
  }
  if (b < 0x20) return Key{Key::Kind::Character, static_cast<char16_t>(b)};
  // A UTF-8 sequence: its lead byte says how many bytes follow.
  std::string bytes(1, static_cast<char>(b));
  const int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  for (int k = 0; k < more; ++k) {
    unsigned char c = 0;
    if (!readByte(c, kSequenceWaitMs)) break;
    bytes.push_back(static_cast<char>(c));
  }
  const std::u16string units = ovwin::fromUtf8(bytes);
  if (units.empty()) return Key{Key::Kind::Other};
  // A character beyond the first plane arrives as its two units, one key each.
  for (std::size_t k = 1; k < units.size(); ++k) {
    for (const unsigned char c : ovwin::toUtf8(std::u16string_view(&units[k], 1)))
      pending_.push_back(c);
  }
  return Key{Key::Kind::Character, units[0]};
}

void Terminal::drawEditLine(std::string_view prompt, std::u16string_view text, std::size_t caret,
                            std::size_t selFrom, std::size_t selTo) {
  const std::size_t promptColumns = ovwin::fromUtf8(prompt).size();
  const std::size_t room = static_cast<std::size_t>(std::max(columns() - 1, 10)) -
                           std::min<std::size_t>(promptColumns, 8);
  caret = std::min(caret, text.size());
  // The shown part follows the caret: it starts a third of the room before the caret when
  // the caret went left of it, and moves on as far as the caret needs.
  if (caret < scroll_) scroll_ = caret > room / 3 ? caret - room / 3 : 0;
  scroll_ = std::min(scroll_, caret);
  std::size_t before = columnsOf(text.substr(scroll_, caret - scroll_));
  while (scroll_ < caret && before >= room) {
    std::size_t units = 1;
    before -= static_cast<std::size_t>(widthOf(codePointAt(text, scroll_, units)));
    scroll_ += units;
  }
  if (scroll_ > 0 && scroll_ < text.size() && isLow(text[scroll_])) ++scroll_;
  std::size_t end = scroll_;
  for (std::size_t used = 0; end < text.size();) {
    std::size_t units = 1;
    const auto w = static_cast<std::size_t>(widthOf(codePointAt(text, end, units)));
    if (used + w >= room) break;
    used += w;
    end += units;
  }
  std::string line = "\r\x1b[2K" + std::string(prompt);
  if (scroll_ > 0) line += "\xE2\x80\xA6";  // more to the left
  auto part = [&](std::size_t from, std::size_t to) {
    from = std::clamp(from, scroll_, end);
    to = std::clamp(to, scroll_, end);
    return from < to ? displayText(text.substr(from, to - from)) : std::string();
  };
  line += part(scroll_, selFrom);
  if (selFrom < selTo) line += "\x1b[7m" + part(selFrom, selTo) + "\x1b[27m";
  line += part(std::max(selTo, scroll_), end);
  if (end < text.size()) line += "\xE2\x80\xA6";  // more to the right
  const std::size_t after =
      columnsOf(text.substr(std::min(caret, end), end - std::min(caret, end))) +
      (end < text.size() ? 1 : 0);
  if (after > 0) line += "\x1b[" + std::to_string(after) + "D";
  write(line);
}

void Terminal::setStatusLines(const std::vector<std::string>& lines) {
  if (!outTty_) {
    // Without a screen, each change is one line of its own.
    if (lines.empty() && !status_.empty()) writeLine("[status cleared]");
    for (const std::string& l : lines) {
      bool same = false;
      for (const std::string& old : status_)
        same = same || old == l;
      if (!same) writeLine("[status] " + l);
    }
    status_ = lines;
    return;
  }
  status_ = lines;
  const int wanted = static_cast<int>(std::min<std::size_t>(lines.size(), 4));
  if (wanted != reserved_ || (reserved_ && rows() != reservedRows_)) {
    if (reserved_) release();
    if (wanted) reserve(wanted);
  }
  if (reserved_) drawStatus();
}

void Terminal::reserve(int count) {
  const int height = rows();
  if (height <= count + 1) return;
  std::string s;
  // Room below the cursor for the status rows, then the scrolling region above them.
  for (int i = 0; i < count; ++i)
    s += "\n";
  s += "\x1b[" + std::to_string(count) + "A";
  s += "\x1b"
       "7";
  s += "\x1b[1;" + std::to_string(height - count) + "r";
  s += "\x1b"
       "8";
  write(s);
  reserved_ = count;
  reservedRows_ = height;
  static const bool registered = std::atexit(releaseAtExit) == 0;
  if (registered) reservedTerminal = this;
}

void Terminal::release() {
  std::string s =
      "\x1b"
      "7";
  for (int i = 0; i < reserved_; ++i)
    s += "\x1b[" + std::to_string(reservedRows_ - reserved_ + 1 + i) + ";1H\x1b[2K";
  s += "\x1b[1;" + std::to_string(reservedRows_) + "r";
  s += "\x1b"
       "8";
  write(s);
  reserved_ = 0;
}

void Terminal::drawStatus() {
  const std::size_t width = static_cast<std::size_t>(std::max(columns() - 1, 10));
  std::string s =
      "\x1b"
      "7";
  for (int i = 0; i < reserved_; ++i) {
    const std::u16string text =
        cutToColumns(ovwin::fromUtf8(status_[static_cast<std::size_t>(i)]), width);
    s += "\x1b[" + std::to_string(reservedRows_ - reserved_ + 1 + i) + ";1H\x1b[2K\x1b[7m" +
         ovwin::toUtf8(text) + "\x1b[27m";
  }
  s += "\x1b"
       "8";
  write(s);
}

}  // namespace ovwin::desktop::detail
