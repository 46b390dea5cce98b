// The host's unit conversions: reals and angles in every mode and precision that scripts
// meet, rounding at the edges of a unit, and reading the texts back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ovwin/text.h"
#include "units.h"

namespace {

using ovhost::angleToText;
using ovhost::distanceToText;
using ovhost::textToAngle;
using ovhost::textToDistance;

constexpr double kPi = 3.14159265358979323846;

// The angle calls take and give radians, so the expected degrees go through here: deg(45) is 45 *
// kPi / 180, about 0.7854.
double deg(double d) {
  return d * kPi / 180;
}

// Folds a refusal and a written text into one string, so a row can expect either with the same
// comparison. The value is in inches: 14.5 in mode 3 gives 1'-2.5000".
std::string distance(double v, int mode, int precision) {
  std::u16string t;
  if (!distanceToText(v, mode, precision, t)) return "<refused>";
  return ovwin::toUtf8(t);
}

// The same folding for angles; v is in radians whatever unit the mode writes.
std::string angle(double v, int mode, int precision) {
  std::u16string t;
  if (!angleToText(v, mode, precision, t)) return "<refused>";
  return ovwin::toUtf8(t);
}

TEST(Units, Distances) {
  struct Case {
    double value;
    int mode;
    int precision;
    const char* text;
  };
  // Mode 1 is scientific, 2 decimal, 3 feet with decimal inches, 4 feet with fractional inches, 5
  // a plain fraction. Precision counts decimals in modes 1 to 3, but in 4 and 5 it is a power of
  // two for the denominator: at 4 the unit is 1/16, and the 8/16 of 14.5 is reduced to 1/2. At 3
  // the unit is 1/8, so 0.0625 is half a unit and 0.06 is 0.48 of one.
  const Case cases[] = {
      {3.5, 2, 4, "3.5000"},
      {3.5, 1, 4, "3.5000E+00"},
      {-1234.5, 1, 2, "-1.23E+03"},
      {14.5, 3, 4, "1'-2.5000\""},
      {14.5, 4, 4, "1'-2 1/2\""},
      {14.5, 5, 4, "14 1/2"},
      {14.6, 2, 0, "15"},
      {-14.5, 3, 4, "-1'-2.5000\""},
      {-14.5, 4, 4, "-1'-2 1/2\""},
      {-14.5, 5, 4, "-14 1/2"},
      {14.0625, 4, 4, "1'-2 1/16\""},
      {14.06, 4, 3, "1'-2\""},        // less than 1/16 rounds away at eighths
      {14.0625, 4, 3, "1'-2 1/8\""},  // a half rounds up
      {2.75, 4, 2, "0'-2 3/4\""},
      {24, 4, 4, "2'-0\""},
      {0.5, 4, 4, "0'-0 1/2\""},
      {11.999, 3, 2, "1'-0.00\""},  // inches that round up to a foot carry
      {11.999, 4, 4, "1'-0\""},
      {0.5, 5, 4, "1/2"},
      {-0.5, 5, 4, "-1/2"},
      {3, 5, 4, "3"},
      {0, 5, 4, "0"},
      {0, 3, 2, "0'-0.00\""},
      {-0.00001, 2, 4, "0.0000"},  // no minus sign on a value that shows as zero
      {-0.00001, 3, 2, "0'-0.00\""},
      {-0.001, 4, 4, "0'-0\""},
      {-0.00001, 1, 2, "-1.00E-05"},
      {1.0, 0, 4, "<refused>"},
      {1.0, 6, 4, "<refused>"},
      {1.0, 2, 16, "<refused>"},
      {0.1, 1, 15, "1.000000000000000E-01"},
      {1.0, 2, -2, "<refused>"},
      {NAN, 2, 4, "<refused>"},
      {INFINITY, 4, 4, "<refused>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(distance(c.value, c.mode, c.precision), c.text)
        << c.value << " mode " << c.mode << " precision " << c.precision;
  }
}

TEST(Units, HugeDistancesAreWrittenWhole) {
  const std::string decimal = distance(1e70, 2, 8);
  // 1e70 has 71 digits before the point; the point and eight decimals add 9.
  EXPECT_EQ(decimal.size(), 71u + 9u);
  EXPECT_EQ(decimal.substr(decimal.size() - 9), ".00000000");
  EXPECT_EQ(distance(1e70, 4, 8).back(), '"');
  // A minus sign and 301 digits. A double this large has no fractional part, so none is written.
  EXPECT_EQ(distance(-1e300, 5, 8).size(), 302u);
  const std::string feet = distance(1.7e308, 3, 8);
  // 1.7e308 / 12 is about 1.41666e307 feet. Only the leading digits are compared, and the length
  // below shows that the rest are there.
  EXPECT_EQ(feet.substr(0, 6), "141666");
  EXPECT_GT(feet.size(), 318u);
}

TEST(Units, Angles) {
  struct Case {
    double radians;
    int mode;
    int precision;
    const char* text;
  };
  // About 45.504 degrees, just over the half, so precision 0 gives 46d, while the 15 seconds are a
  // quarter minute and drop out at precision 2.
  const double dms = deg(45 + 30.0 / 60 + 15.0 / 3600);
  // Mode 0 writes degrees, 1 degrees with minutes and seconds, 2 grads, 3 radians, 4 bearings. In
  // modes 1 and 4 precision picks the smallest part: 0 stops at degrees, 2 at minutes, 4 at whole
  // seconds, and 6 and 8 add two and four decimals of a second. A bearing is measured from north
  // or south: 30 degrees lies 60 from north, hence N 60d E.
  const Case cases[] = {
      {kPi / 4, 0, 4, "45.0000"},
      {dms, 1, 4, "45d30'15\""},
      {kPi / 4, 2, 4, "50.0000g"},
      {kPi / 4, 3, 4, "0.7854r"},
      {kPi / 4, 4, 4, "N 45d0'0\" E"},
      {dms, 1, 0, "46d"},
      {dms, 1, 2, "45d30'"},
      {deg(45 + 30.0 / 60 + 15.5 / 3600), 1, 6, "45d30'15.50\""},
      {deg(45 + 30.0 / 60 + 15.5 / 3600), 1, 8, "45d30'15.5000\""},
      {deg(59.9999999), 1, 4, "60d0'0\""},  // seconds that round up carry
      {-kPi / 4, 0, 2, "315.00"},           // turned into the circle
      {deg(725), 0, 0, "5"},
      {2 * kPi - 1e-9, 0, 4, "0.0000"},  // rounds to the full turn: 0
      {2 * kPi - 1e-9, 2, 2, "0.00g"},
      {2 * kPi - 1e-9, 1, 4, "0d0'0\""},
      {kPi / 2, 4, 4, "N"},
      {kPi, 4, 4, "W"},
      {3 * kPi / 2, 4, 4, "S"},
      {0, 4, 4, "E"},
      {deg(135), 4, 4, "N 45d0'0\" W"},
      {deg(225), 4, 4, "S 45d0'0\" W"},
      {deg(315), 4, 4, "S 45d0'0\" E"},
      {deg(30), 4, 0, "N 60d E"},
      {deg(89.9999), 4, 2, "N"},  // a bearing that rounds to due north
      {deg(10.5), 4, 2, "N 79d30' E"},
      {1.0, 5, 4, "<refused>"},
      {1.0, -1, 4, "<refused>"},
      {1.0, 0, 9, "<refused>"},
      {NAN, 0, 4, "<refused>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(angle(c.radians, c.mode, c.precision), c.text)
        << c.radians << " mode " << c.mode << " precision " << c.precision;
  }
}

TEST(Units, EveryAngularFormReadsBack) {
  // The angles touch the four quadrants and two bearings written as one letter, N and E. They stay
  // within one turn because the reader brings its result into the circle, and a larger angle would
  // not compare equal.
  const double angles[] = {0.3, 1.2, 2.0, 3.5, 4.4, 5.9, kPi / 2, 0};
  for (int mode = 0; mode <= 4; ++mode) {
    for (double a : angles) {
      std::u16string text;
      ASSERT_TRUE(angleToText(a, mode, 8, text));
      // No angle read back is negative, so a result left unwritten fails the comparison.
      double back = -1;
      ASSERT_TRUE(textToAngle(text, mode, back)) << ovwin::toUtf8(text);
      EXPECT_NEAR(back, a, 1e-7) << ovwin::toUtf8(text) << " mode " << mode;
      // The marks tell the form, so another mode reads it too.
      double other = -1;
      // Plain degrees carry no mark and would be taken in the other mode's unit, so mode 0 is left
      // out. The modulo pairs mode 4 with mode 0.
      if (mode != 0 && text.find_first_of(u"dgrNSEW") != std::u16string::npos) {
        ASSERT_TRUE(textToAngle(text, (mode + 1) % 5, other)) << ovwin::toUtf8(text);
        EXPECT_NEAR(other, a, 1e-7) << ovwin::toUtf8(text);
      }
    }
  }
}

TEST(Units, ReadingAngles) {
  struct Case {
    const char16_t* text;
    int mode;
    bool ok;
    double degrees;
  };
  // A bare number takes the mode's unit, so 50 in mode 2 is 50 * 0.9 = 45 degrees; a mark
  // overrides the mode. Bearings turn from their first letter: S 10 W is 270 - 10 = 260, S 10 E is
  // 280, and more than 90 is refused. Spaces may surround the parts of a bearing but not split
  // degrees from minutes.
  const Case cases[] = {
      {u"45", 0, true, 45},
      {u"  45.5  ", 1, true, 45.5},
      {u"50", 2, true, 45},
      {u"50g", 0, true, 45},
      {u"1.5r", 0, true, 1.5 * 180 / kPi},
      {u"45d30'", 1, true, 45.5},
      {u"30'", 1, true, 0.5},
      {u"45D30'36\"", 0, true, 45.51},
      {u"n 45d e", 4, true, 45},
      {u"N45d30'E", 4, true, 44.5},
      {u"S 10 W", 4, true, 260},
      {u"S 10 E", 4, true, 280},
      {u"N", 4, true, 90},
      {u"S", 0, true, 270},
      {u"W", 4, true, 180},
      {u"E", 4, true, 0},
      {u"-90", 0, true, 270},
      {u"450", 0, true, 90},
      {u"", 0, false, 0},
      {u"abc", 0, false, 0},
      {u"45x", 0, false, 0},
      {u"45d 30'", 1, false, 0},
      {u"N 95 E", 4, false, 0},
      {u"N 45 X", 4, false, 0},
      {u"45", 5, false, 0},
  };
  for (const Case& c : cases) {
    double r = -1;
    EXPECT_EQ(textToAngle(c.text, c.mode, r), c.ok) << ovwin::toUtf8(c.text);
    // A refused row has no angle to compare; its degrees are not looked at.
    if (c.ok) {
      EXPECT_NEAR(r * 180 / kPi, c.degrees, 1e-9) << ovwin::toUtf8(c.text);
    }
  }
}

TEST(Units, ReadingDistances) {
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  };
  // These are read in mode 2, yet feet, inches, fractions and exponents are accepted too: the form
  // of the text decides. A leading minus covers the whole length, so -1'-2 1/2" is -(12 + 2.5).
  const Case cases[] = {
      {u"3.5", true, 3.5},
      {u"3.5000E+00", true, 3.5},
      {u"1e2", true, 100},
      {u"1'-2.5000\"", true, 14.5},
      {u"1'-2 1/2\"", true, 14.5},
      {u"1' 2\"", true, 14},
      {u"1'", true, 12},
      {u"2\"", true, 2},
      {u"14 1/2", true, 14.5},
      {u"1/2", true, 0.5},
      {u"-1'-2 1/2\"", true, -14.5},
      {u" .5 ", true, 0.5},
      {u"", false, 0},
      {u"abc", false, 0},
      {u"1/0", false, 0},
      {u"1'-x", false, 0},
      {u"3.5 m", false, 0},
      {u"1e", false, 0},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(textToDistance(c.text, 2, v), c.ok) << ovwin::toUtf8(c.text);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << ovwin::toUtf8(c.text);
    }
  }
  double v = 0;
  EXPECT_FALSE(textToDistance(u"1", 0, v));
  EXPECT_FALSE(textToDistance(u"1", 6, v));
  // -123.375 survives each mode at precision 8 without loss: 3/8 fits the 1/256 unit, and three
  // decimals fit in eight. The tolerance only absorbs floating-point error.
  for (int mode = 1; mode <= 5; ++mode) {
    std::u16string text;
    ASSERT_TRUE(distanceToText(-123.375, mode, 8, text));
    ASSERT_TRUE(textToDistance(text, mode, v)) << ovwin::toUtf8(text);
    EXPECT_NEAR(v, -123.375, 1e-9) << ovwin::toUtf8(text);
  }
}

}  // namespace
