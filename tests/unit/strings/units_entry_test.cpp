// The host's conversion calls: the drawing's settings behind -1, and buffers that are never
// written past.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ov/db.h"
#include "ov/resbuf.h"
#include "ovhost/host.h"
#include "ovwin/text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class UnitCalls : public ::testing::Test {
 protected:
  // Each test gets its own host with no document open, so a test that relies on the drawing's
  // settings must call open() first.
  void SetUp() override { host_ = std::make_unique<ovhost::Host>(ovhost::HostOptions{false}); }
  void open() { ASSERT_NE(host_->openDocument(u"Units.pln"), ovhost::kNoDocument); }
  // Returns void because gtest's ASSERT macros can only be used in void functions; a failure
  // leaves this helper, not the calling test.
  void set(const char16_t* name, int value) {
    ASSERT_TRUE(host_
                    ->eval(u"(setvar \"" + std::u16string(name) + u"\" " +
                           ovwin::fromUtf8(std::to_string(value)) + u")")
                    .ok);
  }
  std::unique_ptr<ovhost::Host> host_;
};

// The text is returned even when the call fails, so the buffer, uninitialised here, must come back
// terminated in that case too.
std::string rtos(double v, int unit, int precision, int* status = nullptr) {
  WCHAR buffer[512];
  const int s = ovdbRToS(v, unit, precision, buffer, 512);
  if (status) *status = s;
  return ovwin::toUtf8(buffer);
}

std::string angtos(double v, int unit, int precision) {
  WCHAR buffer[512];
  if (ovdbAngToS(v, unit, precision, buffer, 512) != kStatusNormal) return "<failed>";
  return ovwin::toUtf8(buffer);
}

TEST_F(UnitCalls, MinusOneTakesTheDrawingsSettings) {
  open();
  EXPECT_EQ(rtos(14.5, -1, -1), "14.5000");  // a new drawing: decimal, 4 places
  EXPECT_EQ(angtos(kPi / 4, -1, -1), "45");  // degrees, no places
  set(u"LUNITS", 4);
  set(u"LUPREC", 3);
  // 14.5 inches is 12 + 2.5, hence one foot and 2 1/2.
  EXPECT_EQ(rtos(14.5, -1, -1), "1'-2 1/2\"");
  // Each -1 is resolved on its own: the mode is given, and only the 3 places come from LUPREC.
  EXPECT_EQ(rtos(14.5, 2, -1), "14.500");
  EXPECT_EQ(rtos(14.5, -1, 1), "1'-2 1/2\"");
  set(u"AUNITS", 3);
  set(u"AUPREC", 2);
  // Pi/4 is 0.7853..., rounded to two places.
  EXPECT_EQ(angtos(kPi / 4, -1, -1), "0.79r");
  double a = 0;
  ASSERT_EQ(ovdbAngToF(u"0.5", -1, &a), kStatusNormal);  // a bare number in radians now
  EXPECT_DOUBLE_EQ(a, 0.5);
  // An explicit unit overrides AUNITS, still 3 here, so 90 is read as degrees.
  ASSERT_EQ(ovdbAngToF(u"90", 0, &a), kStatusNormal);
  EXPECT_DOUBLE_EQ(a, kPi / 2);
}

TEST_F(UnitCalls, WithoutADrawingOnlyExplicitSettingsWork) {
  int status = 0;
  EXPECT_EQ(rtos(1.5, -1, 2, &status), "");
  EXPECT_EQ(status, kStatusError);
  EXPECT_EQ(rtos(1.5, 2, 2, &status), "1.50");
  EXPECT_EQ(status, kStatusNormal);
  // A marker value: the failed call must leave the result untouched.
  double a = 7;
  EXPECT_EQ(ovdbAngToF(u"45", -1, &a), kStatusError);
  EXPECT_EQ(a, 7);
}

TEST_F(UnitCalls, BuffersAreNeverWrittenPast) {
  WCHAR buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // Size 5 leaves room for four characters and the terminator at index 4, so the '#' at index 5
  // must survive.
  EXPECT_EQ(ovdbRToS(123456.5, 2, 4, buffer, 5), kStatusError);
  EXPECT_EQ(std::u16string(buffer), u"1234");  // what fits, terminated
  EXPECT_EQ(buffer[5], u'#');
  EXPECT_EQ(ovdbRToS(1.5, 2, 1, buffer, 4), kStatusNormal);  // "1.5" and the terminator
  EXPECT_EQ(ovdbRToS(1.5, 2, 1, buffer, 0), kStatusError);
  EXPECT_EQ(ovdbRToS(1.5, 2, 1, nullptr, 8), kStatusError);
  // One radian is 57.29577951 degrees; the seven characters that fit are cut off, not rounded to
  // 57.2958.
  EXPECT_EQ(ovdbAngToS(1.0, 0, 8, buffer, 8), kStatusError);
  EXPECT_EQ(std::u16string(buffer), u"57.2957");
  // A 512-character buffer holds the largest real in every mode.
  for (int mode = 1; mode <= 5; ++mode) {
    EXPECT_EQ(rtos(-1.7e308, mode, 8).empty(), false) << mode;
  }
  // The buffer still holds "57.2957", so finding it empty shows that a rejected mode clears it.
  EXPECT_EQ(ovdbRToS(1.0, 9, 2, buffer, 8), kStatusError);
  EXPECT_EQ(std::u16string(buffer), u"");
  double a = 0;
  EXPECT_EQ(ovdbAngToF(nullptr, 0, &a), kStatusError);
  EXPECT_EQ(ovdbAngToF(u"45", 0, nullptr), kStatusError);
}

}  // namespace
