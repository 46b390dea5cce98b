// The write dialog's writability test: what can be written, and that testing leaves every
// file as it was and no new file behind.
#include <gtest/gtest.h>

#include "file/file_dialogs.h"
#include "support/scratch.h"

namespace {

TEST(CanWriteFile, TestsWithoutChangingAnything) {
  test::Scratch s;
  s.write("plain.txt", "contents");
  s.write("locked.txt", "locked", 0444);
  s.make("folder");
  struct Row {
    const char* name;
    bool writable;
  };
  const Row rows[] = {
      {"plain.txt", true},        {"new.txt", true}, {"locked.txt", false},
      {"missing/new.txt", false}, {"folder", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(vext::canWriteFile(s.win(row.name).c_str()), row.writable) << row.name;
  }
  EXPECT_FALSE(vext::canWriteFile(u""));
  EXPECT_EQ(s.read("plain.txt"), "contents");
  EXPECT_EQ(s.read("locked.txt"), "locked");
  EXPECT_EQ(s.mode("locked.txt"), 0444u);
  EXPECT_FALSE(s.exists("new.txt"));
}

}  // namespace
