// The layer's boundary: an exception inside a call becomes the call's failure, with
// ERROR_NOT_ENOUGH_MEMORY where the call keeps a last error, and never leaves it.
#include <gtest/gtest.h>

#include <new>

#include "core/boundary.h"

namespace {

using ovwin::detail::guarded;
using ovwin::detail::guardedOr;
using ovwin::detail::guardedQuietly;

int throws() {
  throw std::bad_alloc();
}

TEST(Boundary, AnExceptionBecomesTheFailureAndALastErrorOnlyWhereTheCallKeepsOne) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(guarded(-1, [] { return 7; }), 7);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(guarded(-1, throws), -1);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);

  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(guardedQuietly(-1, throws), -1);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  int cleaned = 0;
  EXPECT_EQ(guardedOr([&] { return ++cleaned * 10; }, throws), 10);
  EXPECT_EQ(guardedOr([&] { return ++cleaned * 10; }, [] { return 3; }), 3);
  EXPECT_EQ(cleaned, 1);
}

}  // namespace
