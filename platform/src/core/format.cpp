// The typed formatter: parses each directive, takes the next value, and renders it with
// the C library's narrow conversions (numbers are ASCII), widening the result.
#include "ovwin/format.h"

#include <cmath>
#include <cstdio>

#include "core/boundary.h"
#include "ovwin/text.h"

namespace ovwin {

// Turns a format string and an array of tagged values into UTF-16 text. formatString walks the
// format, reads each directive into a Directive, and hands it to render with the next value from
// the ArgList. render picks the text by conversion and by the value's own kind, so a directive
// that does not fit its value converts it instead of reading memory wrongly. Numbers pass through
// narrowNumber, which leaves the width out, and pad then applies it. formatTo wraps all this for
// callers with a fixed buffer.
long long FormatArg::asSigned() const noexcept {
  switch (kind_) {
    case Kind::Signed:
      return signed_;
    case Kind::Unsigned:
      return static_cast<long long>(unsigned_);
    case Kind::Real:
      if (std::isnan(real_)) return 0;
      if (real_ >= 9.2e18) return INT64_MAX;
      if (real_ <= -9.2e18) return INT64_MIN;
      return static_cast<long long>(real_);
    case Kind::Text:
      break;
  }
  return 0;
}

// Negative values wrap modulo 2^64, so -1 becomes 18446744073709551615. A real goes through
// asSigned and therefore stops at INT64_MAX, even where the unsigned type could hold more.
unsigned long long FormatArg::asUnsigned() const noexcept {
  if (kind_ == Kind::Unsigned) return unsigned_;
  return static_cast<unsigned long long>(asSigned());
}

// Integers beyond 2^53 may be rounded here; a text counts as 0, as in the integer conversions.
double FormatArg::asReal() const noexcept {
  switch (kind_) {
    case Kind::Real:
      return real_;
    case Kind::Signed:
      return static_cast<double>(signed_);
    case Kind::Unsigned:
      return static_cast<double>(unsigned_);
    case Kind::Text:
      break;
  }
  return 0;
}

namespace {

struct Directive {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  int width = 0;
  // -1 means that no precision was given, which differs from 0: "%.f" sets 0 and prints no
  // decimals.
  int precision = -1;
  // Default cuts integers to 32 bits, Short to 16, and Long64 keeps all 64.
  enum class Size { Default, Short, Long64 } size = Size::Default;
  char conv = 0;
};

class ArgList {
 public:
  ArgList(const FormatArg* args, std::size_t count) : args_(args), count_(count) {}
  // Null once the values run out; the index then stays put, so further calls answer null too.
  const FormatArg* next() { return index_ < count_ ? &args_[index_++] : nullptr; }

 private:
  const FormatArg* args_;
  std::size_t count_;
  std::size_t index_ = 0;
};

// Widens body to the directive's width, counted in UTF-16 units. A body that is already wide
// enough goes out whole, because a width never cuts. Left alignment wins over zero filling.
void pad(std::u16string& out, std::u16string_view body, const Directive& d, bool numeric) {
  const std::size_t width = d.width > 0 ? static_cast<std::size_t>(d.width) : 0;
  if (body.size() >= width) {
    out.append(body);
    return;
  }
  const std::size_t fill = width - body.size();
  if (d.left) {
    out.append(body);
    out.append(fill, u' ');
  } else if (d.zero && numeric) {
    // Zeros go after a sign or a 0x prefix.
    std::size_t prefix = 0;
    if (!body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ')) prefix = 1;
    if (body.size() >= prefix + 2 && body[prefix] == u'0' &&
        (body[prefix + 1] == u'x' || body[prefix + 1] == u'X'))
      prefix += 2;
    // For "%05d" and -5 the body is "-5", prefix is 1 and fill is 3, which gives "-0005".
    out.append(body.substr(0, prefix));
    out.append(fill, u'0');
    out.append(body.substr(prefix));
  } else {
    out.append(fill, u' ');
    out.append(body);
  }
}

// Only one of sv, uv and rv is read, chosen by isReal and isSigned. It must match the length and
// conversion in fmt, since snprintf trusts the format for the type it fetches.
std::u16string narrowNumber(const char* fmt, const Directive& d, long long sv,
                            unsigned long long uv, double rv, bool isReal, bool isSigned) {
  // Build a C format without width (padding is ours) but with flags and precision.
  std::string f = "%";
  if (d.plus) f += '+';
  if (d.space) f += ' ';
  if (d.alt) f += '#';
  if (d.precision >= 0) f += "." + std::to_string(d.precision > 500 ? 500 : d.precision);
  // With plus, a precision of 3 and "lld" the format is now "%+.3lld".
  f += fmt;
  char buf[640];
  int n;
  if (isReal) {
    n = std::snprintf(buf, sizeof buf, f.c_str(), rv);
  } else if (isSigned) {
    n = std::snprintf(buf, sizeof buf, f.c_str(), sv);
  } else {
    n = std::snprintf(buf, sizeof buf, f.c_str(), uv);
  }
  if (n < 0) return {};
  // snprintf answers the length that the whole text would need, so a longer result is cut to the
  // 639 characters that buf holds rather than read past its end.
  if (static_cast<std::size_t>(n) >= sizeof buf) n = sizeof buf - 1;
  return fromUtf8(std::string_view(buf, static_cast<std::size_t>(n)));
}

// Precision is the greatest number of units taken from the text: "%.2s" of "abc" gives "ab", which
// is then padded.
void renderText(std::u16string& out, std::u16string_view text, const Directive& d) {
  if (d.precision >= 0 && static_cast<std::size_t>(d.precision) < text.size())
    text = text.substr(0, static_cast<std::size_t>(d.precision));
  pad(out, text, d, false);
}

void render(std::u16string& out, const Directive& d, const FormatArg* arg) {
  // A directive without a value writes nothing, not even its padding.
  if (!arg) return;
  const bool isText = arg->kind() == FormatArg::Kind::Text;
  switch (d.conv) {
    case 's':
    case 'S':
      if (isText) {
        renderText(out, arg->text(), d);
      } else {
        Directive s = d;
        // For %s a precision limits text length; passed on with a number it would mean digits, so
        // it is dropped.
        s.precision = -1;
        const bool real = arg->kind() == FormatArg::Kind::Real;
        const bool sig = arg->kind() == FormatArg::Kind::Signed;
        pad(out,
            narrowNumber(real ? "g" : (sig ? "lld" : "llu"), s, arg->asSigned(), arg->asUnsigned(),
                         arg->asReal(), real, sig),
            d, false);
      }
      return;
    case 'c':
    case 'C': {
      WCHAR c = 0;
      if (isText) {
        c = arg->text().empty() ? 0 : arg->text()[0];
      } else {
        c = static_cast<WCHAR>(arg->asUnsigned() & 0xFFFF);
      }
      // A zero unit would end the result early for readers that stop at the terminator, so it
      // writes nothing, padding included.
      if (c) {
        const WCHAR one[1] = {c};
        pad(out, std::u16string_view(one, 1), d, false);
      }
      return;
    }
    default:
      break;
  }
  // A text given to a numeric conversion is shown as text, not as 0.
  if (isText) {
    renderText(out, arg->text(), d);
    return;
  }
  std::u16string body;
  switch (d.conv) {
    case 'd':
    case 'i': {
      long long v = arg->asSigned();
      if (d.size == Directive::Size::Short) v = static_cast<short>(v);
      // Keeps the low 32 bits and reads them as signed: 4294967295 prints as -1.
      if (d.size == Directive::Size::Default) v = static_cast<int>(static_cast<std::uint32_t>(v));
      body = narrowNumber("lld", d, v, 0, 0, false, true);
      break;
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      unsigned long long v = arg->asUnsigned();
      if (d.size == Directive::Size::Short) v = static_cast<unsigned short>(v);
      // A signed -1 arrives sign-extended to 64 bits; the cut makes %x print ffffffff rather than
      // sixteen digits.
      if (d.size == Directive::Size::Default) v = static_cast<std::uint32_t>(v);
      const char* f = d.conv == 'u' ? "llu" : d.conv == 'x' ? "llx" : d.conv == 'X' ? "llX" : "llo";
      body = narrowNumber(f, d, 0, v, 0, false, false);
      break;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
      const char f[2] = {d.conv, 0};
      body = narrowNumber(f, d, 0, 0, arg->asReal(), true, false);
      break;
    }
    default:
      return;
  }
  // Works on a copy, as d is const. "%08.3d" of 5 makes the body "005", which is then padded with
  // five blanks.
  Directive s = d;
  // A precision on an integer turns zero padding off, as in C.
  if (d.precision >= 0 && (d.conv == 'd' || d.conv == 'i' || d.conv == 'u' || d.conv == 'x' ||
                           d.conv == 'X' || d.conv == 'o'))
    s.zero = false;
  pad(out, body, s, true);
}

}  // namespace

std::u16string formatString(const WCHAR* format, const FormatArg* args, std::size_t count) {
  std::u16string out;
  if (!format) return out;
  // One list serves the whole format, so a * takes its value in turn: "%*.*f" uses three, for
  // width, precision and number.
  ArgList list(args, count);
  const WCHAR* p = format;
  while (*p) {
    if (*p != u'%') {
      out.push_back(*p++);
      continue;
    }
    // Kept so that an unknown or unfinished directive can be copied from its percent sign on.
    const WCHAR* start = p++;
    if (*p == u'%') {
      out.push_back(u'%');
      ++p;
      continue;
    }
    Directive d;
    for (;; ++p) {
      if (*p == u'-')
        d.left = true;
      else if (*p == u'+')
        d.plus = true;
      else if (*p == u' ')
        d.space = true;
      else if (*p == u'#')
        d.alt = true;
      else if (*p == u'0')
        d.zero = true;
      else
        break;
    }
    // Reads a run of digits or a * value; with neither it stores 0.
    auto readNumber = [&](int& into) {
      if (*p == u'*') {
        ++p;
        const FormatArg* a = list.next();
        long long v = a ? a->asSigned() : 0;
        if (v < -100000) v = -100000;
        if (v > 100000) v = 100000;
        into = static_cast<int>(v);
        return;
      }
      long long v = 0;
      while (*p >= u'0' && *p <= u'9') {
        // Further digits are skipped once v reaches 100000, so it never exceeds 999999 and fits an
        // int: "1234567" is read as 123456.
        if (v < 100000) v = v * 10 + (*p - u'0');
        ++p;
      }
      into = static_cast<int>(v);
    };
    readNumber(d.width);
    if (d.width < 0) {
      // A negative width from a * means left alignment, as in C: -8 acts like "-8" in the format.
      d.left = true;
      d.width = -d.width;
    }
    if (*p == u'.') {
      ++p;
      readNumber(d.precision);
      // A negative precision counts as none given.
      if (d.precision < 0) d.precision = -1;
    }
    if (*p == u'h') {
      d.size = Directive::Size::Short;
      ++p;
      if (*p == u'h') ++p;
    } else if (*p == u'l') {
      ++p;
      // A single l leaves the size at Default, since long has 32 bits on Windows.
      if (*p == u'l') {
        d.size = Directive::Size::Long64;
        ++p;
      }
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
      d.size = Directive::Size::Long64;
      p += 3;
    } else if (*p == u'I' && p[1] == u'3' && p[2] == u'2') {
      p += 3;
    } else if (*p == u'z' || *p == u'j' || *p == u't' || *p == u'L') {
      d.size = Directive::Size::Long64;
      ++p;
    }
    const WCHAR c = *p;
    if (c == 0) {
      // A directive cut off by the end of the format is copied as it stands.
      out.append(start, p);
      break;
    }
    ++p;
    // The range check must precede the narrowing: U+0173 would otherwise lose its high byte and
    // pass for 's'.
    if (c < 0x80 && std::string_view("sScCdiuxXoeEfFgGaA").find(static_cast<char>(c)) !=
                        std::string_view::npos) {
      d.conv = static_cast<char>(c);
      render(out, d, list.next());
    } else {
      // An unknown directive is copied as written.
      out.append(start, p);
    }
  }
  return out;
}

// Answers the length of the whole text, not of what fitted, so a result of capacity or more tells
// the caller that the copy was cut. A failure leaves an empty string where there is room and
// answers 0.
std::size_t formatTo(WCHAR* out, std::size_t capacity, const WCHAR* format, const FormatArg* args,
                     std::size_t count) noexcept {
  const auto failed = [&]() -> std::size_t {
    if (out && capacity > 0) out[0] = 0;
    return 0;
  };
  return ovwin::detail::guardedOr(failed, [&]() -> std::size_t {
    const std::u16string text = formatString(format, args, count);
    wideCopy(out, capacity, text);
    return text.size();
  });
}

}  // namespace ovwin
