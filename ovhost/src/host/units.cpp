// Reals and angles as text in the unit modes of a drawing, and back. Numbers are written
// and read with to_chars and from_chars, so the process locale never turns a "." into a ",".
#include "units.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "ov/db.h"
#include "ov/oved.h"
#include "ov/ovut.h"
#include "ovwin/text.h"

namespace ovhost {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFullTurn = 2 * kPi;

bool validPrecision(int precision) {
  return precision >= 0 && precision <= kPrecisionLast;
}

// Copies unit by unit, which is right only for ASCII; the writers below produce digits, signs,
// marks and plain letters.
std::u16string widened(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

// Looks only for 1 to 9, so a sign or a point does not count: "-0.00" is all zero. An exponent's
// digits would count, which is why scientific passes the mantissa alone.
bool allZero(const std::string& digits) {
  for (char c : digits) {
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

// The number with that many decimals; a "-" is dropped when every digit is zero.
std::string fixed(double v, int precision) {
  char buffer[400];  // the largest double has 309 digits before the point
  // The result code need not be checked: with at most 15 decimals, a sign and the point, the text
  // stays at 326 characters or fewer.
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, precision);
  std::string s(buffer, r.ptr);
  // -0.004 with 2 decimals comes out as "-0.00" and is returned as "0.00".
  if (!s.empty() && s[0] == '-' && allZero(s)) s.erase(0, 1);
  return s;
}

std::string scientific(double v, int precision) {
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, precision);
  std::string s(buffer, r.ptr);
  const std::size_t e = s.find('e');
  if (e != std::string::npos) s[e] = 'E';
  // Only the part before the exponent is tested. A value other than zero has a leading digit from
  // 1 to 9 here, so this concerns negative zero alone.
  if (!s.empty() && s[0] == '-' && allZero(s.substr(0, e))) s.erase(0, 1);
  return s;
}

// Gives 0 for a text that is no number; engineering uses it to read back inches that fixed has
// just written.
double parsed(const std::string& s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Feet and decimal inches: 1'-2.5000".
std::string engineering(double v, int precision) {
  const double a = std::fabs(v);
  const double rest = std::fmod(a, 12.0);
  // a - rest is a multiple of 12 up to rounding error, and round removes that error from the
  // quotient.
  double feet = std::round((a - rest) / 12.0);
  std::string inches = fixed(rest, precision);
  // The inches are judged as printed, not as computed: 11.996 with 2 decimals prints as "12.00",
  // so it becomes one more foot and "0.00", giving 1'-0.00".
  if (parsed(inches) >= 12.0) {
    feet += 1;
    inches = fixed(0.0, precision);
  }
  // The parts come from the absolute value, so the sign is added at the end, and only if a digit
  // other than zero is left: -0.001 with 2 decimals is 0'-0.00".
  const bool zero = feet == 0 && allZero(inches);
  return (v < 0 && !zero ? "-" : "") + fixed(feet, 0) + "'-" + inches + "\"";
}

// A value rounded to 1/2^precision: its whole part and the reduced fraction.
struct Fraction {
  // A double, because toFraction passes values from 2^53 up straight through and they can exceed
  // any integer type.
  double whole = 0;
  long numerator = 0;
  long denominator = 1;
};

Fraction toFraction(double a, int precision) {
  Fraction f;
  // From 2^53 on a double has no fraction, and scaling it could overflow.
  if (a >= 0x1p53) {
    f.whole = a;
    return f;
  }
  // The callers' precision is at most 15, so the denominator is at most 32768 and fits a long.
  const double den = std::ldexp(1.0, precision);
  // Rounding the total before splitting it lets a full fraction carry into the whole part: 2.99 at
  // precision 3 is 23.92 eighths, rounds to 24 and gives 3 with no fraction.
  const double total = std::round(a * den);
  f.whole = std::floor(total / den);
  f.numerator = static_cast<long>(total - f.whole * den);
  f.denominator = static_cast<long>(den);
  // The denominator is a power of two, so halving is all the reduction needed. For 2.5 at
  // precision 4 the total is 40 sixteenths: whole 2, numerator 8, then 8/16 becomes 1/2. With a
  // zero numerator the denominator stays unreduced, and the writers ignore it.
  while (f.numerator > 0 && f.numerator % 2 == 0) {
    f.numerator /= 2;
    f.denominator /= 2;
  }
  return f;
}

std::string fractionText(const Fraction& f) {
  return std::to_string(f.numerator) + "/" + std::to_string(f.denominator);
}

// Feet, inches and a fraction of an inch: 1'-2 1/2".
std::string architectural(double v, int precision) {
  const Fraction f = toFraction(std::fabs(v), precision);
  // Feet are split off after toFraction has rounded, so no carry is needed here: 11.99 at
  // precision 4 is already whole 12 and prints as 1'-0".
  const double inches = std::fmod(f.whole, 12.0);
  const double feet = std::round((f.whole - inches) / 12.0);
  // The sign depends on the rounded parts, so -0.01 at precision 2 prints as 0'-0" without a "-".
  std::string s = (v < 0 && (f.whole > 0 || f.numerator > 0)) ? "-" : "";
  s += fixed(feet, 0) + "'-" + fixed(inches, 0);
  if (f.numerator > 0) s += " " + fractionText(f);
  return s + "\"";
}

// Units and a fraction: 14 1/2.
std::string fractional(double v, int precision) {
  const Fraction f = toFraction(std::fabs(v), precision);
  std::string s = (v < 0 && (f.whole > 0 || f.numerator > 0)) ? "-" : "";
  // A zero whole part is left out when a fraction follows: 0.5 is "1/2", while 0 is "0".
  if (f.whole > 0 || f.numerator == 0) s += fixed(f.whole, 0);
  if (f.numerator > 0) s += (f.whole > 0 ? " " : "") + fractionText(f);
  return s;
}

std::int64_t powerOfTen(int n) {
  std::int64_t p = 1;
  while (n-- > 0)
    p *= 10;
  return p;
}

// Puts back the leading zeros that an integer remainder loses: 5 at width 3 is "005". A longer
// number is left as it is.
std::string padded(std::int64_t v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

// The angle in [0, one turn).
double intoCircle(double radians) {
  double r = std::fmod(radians, kFullTurn);
  // fmod keeps the sign of its argument, so a negative angle needs one turn added.
  if (r < 0) r += kFullTurn;
  // A tiny negative angle such as -1e-20 plus a full turn rounds to exactly a full turn, which
  // must become 0 to keep the range half open.
  if (r >= kFullTurn) r = 0;
  return r;
}

// A part of the circle (degrees or grads) with decimals, where a value that rounds to the
// full circle is 0.
std::string circleDecimal(double value, double full, int precision) {
  const std::int64_t scale = powerOfTen(precision);
  // Counting in whole units of the last decimal makes rounding and wrapping exact: 359.996 degrees
  // with 2 decimals is 36000 units, equal to the full circle, and prints as "0.00".
  std::int64_t units = std::llround(value * static_cast<double>(scale));
  const auto fullUnits = static_cast<std::int64_t>(full) * scale;
  // One subtraction is enough, because angleToText passes a value from within the circle and
  // rounding lifts it to the full circle at most.
  if (units >= fullUnits) units -= fullUnits;
  std::string s = std::to_string(units / scale);
  if (precision > 0) s += "." + padded(units % scale, precision);
  return s;
}

// Degrees/minutes/seconds: how many counted units make a degree at a precision (0: whole
// degrees; 1-2: minutes; 3-4: seconds; 5-8: seconds with precision - 4 decimals).
std::int64_t dmsPerDegree(int precision) {
  if (precision == 0) return 1;
  if (precision <= 2) return 60;
  if (precision <= 4) return 3600;
  // At precision 8 a circle has 360 * 36000000 = 12960000000 units, too many for 32 bits, hence
  // the 64-bit counts.
  return 3600 * powerOfTen(precision - 4);
}

std::string dmsText(std::int64_t units, int precision) {
  if (precision == 0) return std::to_string(units) + "d";
  if (precision <= 2) return std::to_string(units / 60) + "d" + std::to_string(units % 60) + "'";
  // f is the number of units in a second. At precision 5 it is 10, so 1638450 units split into 45
  // degrees, 30 minutes and a remainder of 450, which is 45.0 seconds: 45d30'45.0".
  const std::int64_t f = precision <= 4 ? 1 : powerOfTen(precision - 4);
  const std::int64_t seconds = units % (60 * f);
  std::string s = std::to_string(units / (3600 * f)) + "d" + std::to_string(units / (60 * f) % 60) +
                  "'" + std::to_string(seconds / f);
  if (f > 1) s += "." + padded(seconds % f, precision - 4);
  return s + "\"";
}

// Surveyor's units: the bearing from north or south towards east or west.
std::string surveyor(std::int64_t units, std::int64_t perDegree, int precision) {
  const std::int64_t q = 90 * perDegree;
  // The four axis directions are written as one letter. Comparing rounded units means that an
  // angle which only rounds to 90 degrees is "N" too, and no bearing of zero is printed.
  if (units == 0) return "E";
  if (units == q) return "N";
  if (units == 2 * q) return "W";
  if (units == 3 * q) return "S";
  // Each quadrant measures from north or south: 30 degrees is "N 60d E" at precision 0, and 225
  // degrees is 270 - 225, "S 45d W".
  if (units < q) return "N " + dmsText(q - units, precision) + " E";
  if (units < 2 * q) return "N " + dmsText(units - q, precision) + " W";
  if (units < 3 * q) return "S " + dmsText(3 * q - units, precision) + " W";
  return "S " + dmsText(units - 3 * q, precision) + " E";
}

// Reading: a small scanner over the text.
class Scanner {
 public:
  // Both ends are trimmed, so atEnd holds after the last mark even when blanks followed it. The
  // scanner keeps only a view, so the caller's text must outlive it.
  explicit Scanner(std::u16string_view text) : text_(text) {
    while (!text_.empty() && isSpace(text_.front()))
      text_.remove_prefix(1);
    while (!text_.empty() && isSpace(text_.back()))
      text_.remove_suffix(1);
  }

  bool atEnd() const { return pos_ >= text_.size(); }
  // The u'\0' at the end matches no character that the readers ask for, so take and the digit loop
  // need no end test of their own.
  char16_t peek() const { return atEnd() ? u'\0' : text_[pos_]; }
  bool take(char16_t c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Adding 32 turns an ASCII capital into its small letter, so the argument must be one of A to Z.
  bool takeNoCase(char16_t upper) { return take(upper) || take(static_cast<char16_t>(upper + 32)); }
  void skipSpaces() {
    while (!atEnd() && isSpace(text_[pos_]))
      ++pos_;
  }
  std::size_t position() const { return pos_; }
  void rewind(std::size_t p) { pos_ = p; }
  std::u16string_view rest() const { return text_.substr(pos_); }

  // Digits with an optional point and exponent; no sign.
  bool number(double& v) {
    std::string s;
    auto digits = [&] {
      bool any = false;
      while (peek() >= u'0' && peek() <= u'9') {
        s.push_back(static_cast<char>(text_[pos_++]));
        any = true;
      }
      return any;
    };
    const std::size_t start = pos_;
    bool any = digits();
    if (peek() == u'.') {
      s.push_back('.');
      ++pos_;
      // digits() has to stand first: with any in front, "5.25" would skip the call and leave the
      // "25" unread.
      any = digits() || any;
    }
    if (!any) {
      pos_ = start;
      return false;
    }
    if (peek() == u'e' || peek() == u'E') {
      // An "e" belongs to the number only if digits follow it, after an optional sign. Otherwise
      // the scanner returns to it, so in "N 45E" the number is 45 and the "E" is left for
      // readSurveyor to take as east.
      const std::size_t mark = pos_;
      std::string exponent = "e";
      ++pos_;
      if (peek() == u'+' || peek() == u'-') exponent.push_back(static_cast<char>(text_[pos_++]));
      if (peek() >= u'0' && peek() <= u'9') {
        s += exponent;
        digits();
      } else {
        pos_ = mark;
      }
    }
    // A number beyond the range of a double, such as 1e999, counts as no number.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc();
  }

 private:
  static bool isSpace(char16_t c) { return c == u' ' || c == u'\t'; }
  std::u16string_view text_;
  std::size_t pos_ = 0;
};

// Degrees/minutes/seconds with their marks: 45d, 45d30', 45d30'15.5", 30'15".
bool readDms(Scanner& s, double& degrees) {
  double total = 0;
  bool any = false;
  const std::size_t start = s.position();
  double v = 0;
  // Each part reads a number and keeps it only if its own mark follows; otherwise it goes back so
  // that the next part can try the same digits. In 30'15" the 30 has no "d", so it is read again
  // as minutes, and the total is 0.5 + 15/3600 degrees.
  if (s.number(v)) {
    if (s.takeNoCase(u'D')) {
      total += v, any = true;
    } else {
      s.rewind(start);
    }
  }
  const std::size_t minutes = s.position();
  if (s.number(v)) {
    if (s.take(u'\'')) {
      total += v / 60, any = true;
    } else {
      s.rewind(minutes);
    }
  }
  const std::size_t seconds = s.position();
  if (s.number(v)) {
    if (s.take(u'"')) {
      total += v / 3600, any = true;
    } else {
      s.rewind(seconds);
    }
  }
  degrees = total;
  return any;
}

// An unsigned angle in degrees: marks, or a bare number of degrees.
bool readDegrees(Scanner& s, double& degrees) {
  const std::size_t start = s.position();
  // A bare 45.5 has no mark, so readDms takes nothing and the number is read again as plain
  // degrees.
  if (readDms(s, degrees)) return true;
  s.rewind(start);
  return s.number(degrees);
}

bool readSurveyor(Scanner& s, double& radians) {
  const bool north = s.takeNoCase(u'N');
  if (!north && !s.takeNoCase(u'S')) return false;
  s.skipSpaces();
  if (s.atEnd()) {
    radians = north ? kPi / 2 : 3 * kPi / 2;
    return true;
  }
  double a = 0;
  // A bearing stays within its quadrant, so more than 90 degrees is refused.
  if (!readDegrees(s, a) || a > 90) return false;
  s.skipSpaces();
  const bool east = s.takeNoCase(u'E');
  if (!east && !s.takeNoCase(u'W')) return false;
  if (!s.atEnd()) return false;
  // North lies at 90 and south at 270 degrees, counted from east: "N 30d W" is 90 + 30 = 120 and
  // "S 30d E" is 270 + 30 = 300.
  const double degrees = north ? (east ? 90 - a : 90 + a) : (east ? 270 + a : 270 - a);
  radians = degrees * kPi / 180;
  return true;
}

// Inches: a number, a fraction, or a number and a fraction ("2 1/2").
bool readInches(Scanner& s, double& inches) {
  double a = 0;
  if (!s.number(a)) return false;
  double den = 0;
  if (s.take(u'/')) {
    if (!s.number(den) || den == 0) return false;
    inches = a / den;
    return true;
  }
  const std::size_t mark = s.position();
  s.skipSpaces();
  double num = 0;
  // At least one blank must part the number from its fraction, and the numerator, the slash and a
  // denominator other than zero must all follow: "2 1/2" is 2 + 1/2.
  if (s.position() > mark && s.number(num) && s.take(u'/') && s.number(den) && den != 0) {
    inches = a + num / den;
    return true;
  }
  // Without a full fraction only the first number is taken. What follows it, such as the " 1" of
  // "2 1", stays unread and makes the caller's end test fail.
  s.rewind(mark);
  inches = a;
  return true;
}

}  // namespace

bool distanceToText(double value, int mode, int precision, std::u16string& text) {
  // The helpers rely on this check: it bounds the text that fixed and scientific write into their
  // buffers and the denominator in toFraction.
  if (!std::isfinite(value) || precision < 0 || precision > kRealPrecisionLast) return false;
  switch (mode) {
    case 1:
      text = widened(scientific(value, precision));
      return true;
    case 2:
      text = widened(fixed(value, precision));
      return true;
    case 3:
      text = widened(engineering(value, precision));
      return true;
    case 4:
      text = widened(architectural(value, precision));
      return true;
    case 5:
      text = widened(fractional(value, precision));
      return true;
    default:
      return false;
  }
}

bool angleToText(double radians, int mode, int precision, std::u16string& text) {
  if (!std::isfinite(radians) || !validPrecision(precision)) return false;
  if (mode < kAngularModeFirst || mode > kAngularModeLast) return false;
  // Done before the modes part, because circleDecimal and the unit count below take off one full
  // circle at most.
  const double r = intoCircle(radians);
  const double degrees = r * 180 / kPi;
  std::string s;
  if (mode == 0) {
    s = circleDecimal(degrees, 360, precision);
  } else if (mode == 2) {
    s = circleDecimal(r * 200 / kPi, 400, precision) + "g";
  } else if (mode == 3) {
    s = fixed(r, precision) + "r";
  } else {
    const std::int64_t perDegree = dmsPerDegree(precision);
    std::int64_t units = std::llround(degrees * static_cast<double>(perDegree));
    // The last half unit before a full turn rounds up to it and is brought back to 0: 359.9
    // degrees at precision 0 is "0d", or "E" in mode 4.
    if (units >= 360 * perDegree) units -= 360 * perDegree;
    s = mode == 1 ? dmsText(units, precision) : surveyor(units, perDegree, precision);
  }
  text = widened(s);
  return true;
}

bool textToAngle(std::u16string_view text, int mode, double& radians) {
  if (mode < kAngularModeFirst || mode > kAngularModeLast) return false;
  Scanner s(text);
  if (s.atEnd()) return false;
  double r = 0;
  const char16_t first = s.peek();
  // A leading N or S, like a lone E or W, is read as a bearing in every valid mode. These forms
  // take no sign.
  if (first == u'N' || first == u'n' || first == u'S' || first == u's') {
    if (!readSurveyor(s, r)) return false;
  } else if (s.rest() == u"E" || s.rest() == u"e") {
    r = 0;
  } else if (s.rest() == u"W" || s.rest() == u"w") {
    r = kPi;
  } else {
    const bool negative = s.take(u'-');
    if (!negative) s.take(u'+');
    const std::size_t start = s.position();
    double v = 0;
    // The marks must account for the whole text; otherwise the scanner goes back and tries a bare
    // number with an optional suffix.
    if (readDms(s, v) && s.atEnd()) {
      r = v * kPi / 180;
    } else {
      s.rewind(start);
      if (!s.number(v)) return false;
      // A suffix overrides the mode: "50g" is 50 * pi / 200, a quarter of pi, even in mode 0.
      if (s.takeNoCase(u'R')) {
        r = v;
      } else if (s.takeNoCase(u'G')) {
        r = v * kPi / 200;
      } else if (mode == 2) {
        r = v * kPi / 200;
      } else if (mode == 3) {
        r = v;
      } else {
        r = v * kPi / 180;
      }
      if (!s.atEnd()) return false;
    }
    if (negative) r = -r;
  }
  // A finite number can still overflow when converted: 1e308 degrees times pi exceeds the largest
  // double.
  if (!std::isfinite(r)) return false;
  // The sign is applied before wrapping, so "-90" in mode 0 gives three quarters of a turn.
  radians = intoCircle(r);
  return true;
}

bool textToDistance(std::u16string_view text, int mode, double& value) {
  // The mode is checked but selects nothing, since the forms tell themselves apart by their marks.
  if (mode < kLinearModeFirst || mode > kLinearModeLast) return false;
  Scanner s(text);
  const bool negative = s.take(u'-');
  if (!negative) s.take(u'+');
  double total = 0;
  const std::size_t start = s.position();
  double feet = 0;
  // A number is feet only if a ' follows; if not, it is read again as inches. 1'-2 1/2" gives 12,
  // skips the "-" and adds 2.5, which makes 14.5.
  if (s.number(feet) && s.take(u'\'')) {
    total = feet * 12;
    s.skipSpaces();
    if (s.take(u'-')) s.skipSpaces();
    // Feet may stand alone: 5' is 60.
    if (!s.atEnd()) {
      double inches = 0;
      if (!readInches(s, inches)) return false;
      s.take(u'"');
      total += inches;
    }
  } else {
    s.rewind(start);
    if (!readInches(s, total)) return false;
    s.take(u'"');
  }
  if (!s.atEnd() || !std::isfinite(total)) return false;
  // The sign covers feet and inches together, so -1'-6" is -18 and not -6.
  value = negative ? -total : total;
  return true;
}

}  // namespace ovhost

namespace {

// A setting of the active drawing (LUNITS, LUPREC, AUNITS, AUPREC); false without one.
bool drawingSetting(const WCHAR* name, int& value) noexcept {
  resbuf rb{};
  if (ovedGetVar(name, &rb) != kStatusNormal) return false;
  // The text was allocated for this caller, so it is freed before the wrong type is refused.
  if (rb.type == kResText) orvn_free(rb.value.text);
  if (rb.type != kResShort) return false;
  value = rb.value.int16;
  return true;
}

// The settings that -1 stands for.
bool resolve(int& unit, int& precision, const WCHAR* unitName,
             const WCHAR* precisionName) noexcept {
  // Only a -1 causes a lookup, so a call that gives both settings works without a drawing. Ranges
  // are left to distanceToText and angleToText, which also cover what the drawing supplied.
  return (unit != -1 || drawingSetting(unitName, unit)) &&
         (precision != -1 || drawingSetting(precisionName, precision));
}

// Writes what fits; kStatusError when the whole text did not.
int writeOut(const std::u16string& s, WCHAR* text, std::size_t size) noexcept {
  return ovwin::wideCopy(text, size, s) == s.size() ? kStatusNormal : kStatusError;
}

}  // namespace

OV_HOST_API int ovdbRToS(double value, int unit, int precision, WCHAR* text,
                         std::size_t size) noexcept {
  if (!text || size == 0) return kStatusError;
  // Emptied first, so a failed lookup or conversion leaves a terminated, empty text. A text that
  // is too long instead leaves the part that fits, along with kStatusError.
  text[0] = 0;
  try {
    std::u16string s;
    if (!resolve(unit, precision, u"LUNITS", u"LUPREC") ||
        !ovhost::distanceToText(value, unit, precision, s)) {
      return kStatusError;
    }
    return writeOut(s, text, size);
  } catch (...) {
    // The function is noexcept, so an exception such as a failed allocation must end here or it
    // would terminate the process.
    text[0] = 0;
    return kStatusError;
  }
}

OV_HOST_API int ovdbAngToS(double angle, int unit, int precision, WCHAR* text,
                           std::size_t size) noexcept {
  if (!text || size == 0) return kStatusError;
  text[0] = 0;
  try {
    std::u16string s;
    if (!resolve(unit, precision, u"AUNITS", u"AUPREC") ||
        !ovhost::angleToText(angle, unit, precision, s)) {
      return kStatusError;
    }
    return writeOut(s, text, size);
  } catch (...) {
    text[0] = 0;
    return kStatusError;
  }
}

OV_HOST_API int ovdbAngToF(const WCHAR* text, int unit, double* angle) noexcept {
  if (!text || !angle) return kStatusError;
  try {
    // Any other unit goes on to textToAngle, which refuses one out of range.
    if (unit == -1 && !drawingSetting(u"AUNITS", unit)) return kStatusError;
    // Read into a local first, so the caller's angle keeps its value when the call fails.
    double radians = 0;
    if (!ovhost::textToAngle(ovwin::wideView(text), unit, radians)) return kStatusError;
    *angle = radians;
    return kStatusNormal;
  } catch (...) {
    return kStatusError;
  }
}
