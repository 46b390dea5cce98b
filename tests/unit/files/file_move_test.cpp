// The move's fallback for systems without the replacing move, driven through a table of
// stand-in platform calls that records what was asked of them.
#include "file/file_move.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovwin/error.h"
#include "ovwin/file.h"
#include "ovwin/text.h"
#include "support/scratch.h"

namespace {

struct Stand {
  // The defaults lead down the longest path that succeeds: no replacing move, a plain move that
  // fails, then a copy and a delete that work. Zero here means the replacing move succeeds.
  DWORD moveExError = ERROR_CALL_NOT_IMPLEMENTED;
  bool moveWorks = false;
  bool copyWorks = true;
  bool removeSourceWorks = true;
  bool same = false;
  std::vector<std::string> calls;
} stand;

std::string name(LPCWSTR p) {
  return ovwin::toUtf8(ovwin::wideView(p));
}

BOOL moveEx(LPCWSTR, LPCWSTR, DWORD flags) noexcept {
  // The expected "moveEx 3" is replace existing (1) plus copy allowed (2).
  stand.calls.push_back("moveEx " + std::to_string(flags));
  SetLastError(stand.moveExError);
  return stand.moveExError == 0;
}
BOOL move(LPCWSTR, LPCWSTR) noexcept {
  stand.calls.push_back("move");
  SetLastError(stand.moveWorks ? 0 : ERROR_ACCESS_DENIED);
  return stand.moveWorks;
}
BOOL copy(LPCWSTR, LPCWSTR, BOOL failIfExists) noexcept {
  stand.calls.push_back("copy " + std::to_string(failIfExists));
  SetLastError(stand.copyWorks ? 0 : ERROR_FILE_EXISTS);
  return stand.copyWorks;
}
BOOL remove(LPCWSTR p) noexcept {
  stand.calls.push_back("delete " + name(p));
  // Deleting the destination succeeds whatever the flag says; the name decides, so the tests must
  // pass exactly "dst".
  const bool works = name(p) == "dst" || stand.removeSourceWorks;
  SetLastError(works ? 0 : ERROR_SHARING_VIOLATION);
  return works;
}
bool sameFile(LPCWSTR, LPCWSTR) noexcept {
  // Leaves no entry in the list, so the expected sequences do not show when this question is
  // asked.
  return stand.same;
}

const vext::MoveCalls kStand{moveEx, move, copy, remove, sameFile};

using Calls = std::vector<std::string>;

TEST(MoveFallback, RunsOnlyWhenTheReplacingMoveIsNotImplemented) {
  stand = {};
  stand.moveExError = 0;
  EXPECT_TRUE(vext::moveFile(u"src", u"dst", kStand));
  EXPECT_EQ(stand.calls, (Calls{"moveEx 3"}));

  stand = {};
  // A failure for another reason must be reported as it is, with the destination not yet deleted.
  stand.moveExError = ERROR_ACCESS_DENIED;
  EXPECT_FALSE(vext::moveFile(u"src", u"dst", kStand));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(stand.calls, (Calls{"moveEx 3"}));
}

TEST(MoveFallback, DeletesTheDestinationThenMovesOrCopiesAndDeletes) {
  stand = {};
  stand.moveWorks = true;
  EXPECT_TRUE(vext::moveFile(u"src", u"dst", kStand));
  EXPECT_EQ(stand.calls, (Calls{"moveEx 3", "delete dst", "move"}));

  stand = {};
  EXPECT_TRUE(vext::moveFile(u"src", u"dst", kStand));
  // The copy may refuse to overwrite (1) because the destination is already gone. The source is
  // deleted last, once its contents exist elsewhere.
  EXPECT_EQ(stand.calls, (Calls{"moveEx 3", "delete dst", "move", "copy 1", "delete src"}));

  // The copy worked and the source stays: a failure, and the copy is left in place.
  stand = {};
  stand.removeSourceWorks = false;
  EXPECT_FALSE(vext::moveFile(u"src", u"dst", kStand));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(stand.calls.back(), "delete src");

  stand = {};
  stand.copyWorks = false;
  EXPECT_FALSE(vext::moveFile(u"src", u"dst", kStand));
  // The error is the copy's, not the access denied that the plain move set before it.
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // Ending at the copy matters: deleting the source now would lose the contents.
  EXPECT_EQ(stand.calls.back(), "copy 1");
}

TEST(MoveFallback, BothNamesOneFileTouchNothing) {
  stand = {};
  // Deleting the destination would here delete the source too.
  stand.same = true;
  EXPECT_TRUE(vext::moveFile(u"src", u"SRC", kStand));
  EXPECT_EQ(stand.calls, (Calls{"moveEx 3"}));

  // With the system's own test, on a file and a second name of it.
  test::Scratch s;
  s.write("only.txt", "the only copy");
  ::link(s.path("only.txt").c_str(), s.path("twin.txt").c_str());
  vext::MoveCalls real = vext::systemMoveCalls();
  // Only the replacing move is faked, so the fallback runs with the system's own calls on real
  // files.
  real.moveEx = moveEx;
  stand = {};
  EXPECT_TRUE(vext::moveFile(s.win("only.txt").c_str(), s.win("twin.txt").c_str(), real));
  // Both names must survive: deleting twin.txt and then moving only.txt onto it would keep the
  // contents but lose a name.
  EXPECT_EQ(s.read("only.txt"), "the only copy");
  EXPECT_EQ(s.read("twin.txt"), "the only copy");
  // Two different files are not one.
  s.write("other.txt", "other");
  EXPECT_FALSE(real.sameFile(s.win("only.txt").c_str(), s.win("other.txt").c_str()));
  EXPECT_FALSE(real.sameFile(s.win("only.txt").c_str(), s.win("missing.txt").c_str()));
}

}  // namespace
