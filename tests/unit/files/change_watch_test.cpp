// Watches on a path and on the folders on its way: which changes touch the way, which do not,
// what cannot be watched, and a forked child that must not take its parent's reports.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "file/change_watch.h"
#include "support/scratch.h"

namespace {

using ovwin::detail::ChangeWatch;

constexpr std::uint32_t kWayEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

class ChangeWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(scratch_.path("a").c_str(), 0755), 0);
    test::writeFile(scratch_.path("a/f.ini"), "[S]\nk=1\n");
    test::writeFile(scratch_.path("a/other"), "x");
    ChangeWatch probe;
    // Where the scratch folder is on a file system that is not watched (an overlay, a
    // network share), nothing here can be shown.
    if (!probe.watchWay(file(), false, kWayEvents, kFileEvents)) {
      GTEST_SKIP() << scratch_.root() << " is not watched";
    }
  }

 public:
  std::string path(const std::string& relative) const { return scratch_.path(relative); }
  std::string file() const { return path("a/f.ini"); }

 private:
  test::Scratch scratch_{"watch"};
};

TEST_F(ChangeWatchTest, ChangesOnTheWayTouchItAndOthersDoNot) {
  const struct {
    const char* what;
    std::function<void(const ChangeWatchTest&)> change;
    bool touches;
  } cases[] = {
      {"the file written", [](auto& t) { test::writeFile(t.file(), "[S]\nk=2\n"); }, true},
      {"the file's mode", [](auto& t) { ::chmod(t.file().c_str(), 0600); }, true},
      {"another file renamed over it",
       [](auto& t) { ::rename(t.path("a/other").c_str(), t.file().c_str()); }, true},
      {"the file removed", [](auto& t) { ::unlink(t.file().c_str()); }, true},
      {"its folder renamed", [](auto& t) { ::rename(t.path("a").c_str(), t.path("b").c_str()); },
       true},
      {"its folder's mode", [](auto& t) { ::chmod(t.path("a").c_str(), 0700); }, true},
      {"another file made beside it", [](auto& t) { test::writeFile(t.path("a/new"), "n"); },
       false},
      {"another file beside it written", [](auto& t) { test::writeFile(t.path("a/other"), "y"); },
       false},
      {"another folder beside its folder", [](auto& t) { ::mkdir(t.path("c").c_str(), 0755); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChangeWatch watch;
    const auto way = watch.watchWay(file(), false, kWayEvents, kFileEvents);
    ASSERT_TRUE(way);
    // Other programs change the folders on the way (/tmp above all, where tests run side by
    // side), so a look may always find reports; what matters is which ways they touch.
    watch.look();
    ASSERT_FALSE(way->touched());
    c.change(*this);
    EXPECT_TRUE(watch.look() || !c.touches);
    EXPECT_EQ(way->touched(), c.touches);
    // Back to the starting state for the next case.
    ::rename(path("b").c_str(), path("a").c_str());
    ::rmdir(path("c").c_str());
    ::unlink(path("a/new").c_str());
    test::writeFile(file(), "[S]\nk=1\n");
    test::writeFile(path("a/other"), "x");
  }
}

// A folder is watched for its entries, and one look marks every way its reports concern,
// whichever masks the ways share an inode with.
TEST_F(ChangeWatchTest, OneLookServesEveryWay) {
  ChangeWatch watch;
  const auto folder = watch.watchWay(path("a"), true, IN_CREATE | IN_DELETE, IN_CREATE | IN_DELETE);
  const auto file = watch.watchWay(this->file(), false, kWayEvents, kFileEvents);
  ASSERT_TRUE(folder && file);
  test::writeFile(path("a/new"), "n");
  EXPECT_TRUE(watch.look());
  EXPECT_TRUE(folder->touched());
  EXPECT_FALSE(file->touched());
  test::writeFile(this->file(), "[S]\nk=2\n");
  EXPECT_TRUE(watch.look());
  EXPECT_TRUE(file->touched());
}

TEST_F(ChangeWatchTest, OnlyPlainPathsOfTheKindAskedForAreWatched) {
  ASSERT_EQ(::symlink(path("a").c_str(), path("link").c_str()), 0);
  ASSERT_EQ(::symlink(file().c_str(), path("a/link.ini").c_str()), 0);
  ChangeWatch watch;
  for (const std::string& refused :
       {std::string("a/f.ini"), path("a/../a/f.ini"), path("a/./f.ini"), path("a//f.ini"),
        path("a/f.ini/"), path("link/f.ini"), path("a/link.ini"), path("a/missing"), path("a")}) {
    EXPECT_FALSE(watch.watchWay(refused, false, kWayEvents, kFileEvents)) << refused;
  }
  EXPECT_FALSE(watch.watchWay(file(), true, kWayEvents, kFileEvents));
  EXPECT_TRUE(watch.watchWay(file(), false, kWayEvents, kFileEvents));
}

// A process younger than the settling time sets no watch, and says so, so that what could
// not be watched now is tried again later.
TEST_F(ChangeWatchTest, AYoungProcessWatchesNothingUntilItHasRunLongEnough) {
  ChangeWatch watch(std::chrono::hours(1));
  EXPECT_FALSE(watch.worthWatching());
  EXPECT_FALSE(watch.watchWay(file(), false, kWayEvents, kFileEvents));
  watch.watchAtOnce();
  EXPECT_TRUE(watch.worthWatching());
  EXPECT_TRUE(watch.watchWay(file(), false, kWayEvents, kFileEvents));
}

TEST_F(ChangeWatchTest, AForkedChildStartsAgainAndLeavesItsParentTheReports) {
  ChangeWatch watch;
  const auto way = watch.watchWay(file(), false, kWayEvents, kFileEvents);
  const auto other = watch.watchWay(path("a/other"), false, kWayEvents, kFileEvents);
  ASSERT_TRUE(way && other);
  test::writeFile(file(), "[S]\nk=2\n");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // In the child every way is lost, the one no report touched too.
  if (child == 0) _exit(watch.look() && way->touched() && other->touched() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(watch.look());
  EXPECT_TRUE(way->touched());
  EXPECT_FALSE(other->touched());
}

}  // namespace
