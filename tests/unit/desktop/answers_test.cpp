// The answers-file format and the queue: what each line reads as, the errors that stop a
// file, and the order in which the scripted driver takes answers.
#include <gtest/gtest.h>

#include <fstream>

#include "desktop_fixture.h"
#include "ovwin/text.h"

namespace {

using namespace desktoptest;
using desktop::Answer;
using desktop::AnswerKind;

// Tests the answers format through parseAnswers and the queue through the scripted driver. The
// AnswersFile tests parse text in memory with read and compare kinds, texts and exact error
// messages. The AnswerQueue tests use the desktop fixture: they queue answers, let message boxes
// consume them and look at what is still pending.
struct Read {
  std::vector<Answer> answers;
  std::string error;
};

Read read(const std::string& text) {
  Read r;
  std::u16string why;
  // The answers are kept on failure too, so a test can check that a bad file leaves none.
  if (!desktop::parseAnswers(text, r.answers, why)) r.error = ovwin::toUtf8(why);
  return r;
}

TEST(AnswersFile, LinesReadAsAnswers) {
  struct Row {
    const char* line;
    AnswerKind kind;
    std::u16string text;
  };
  const Row rows[] = {
      {"button Yes", AnswerKind::Button, u"Yes"},
      {"  BUTTON   Try Again  ", AnswerKind::Button, u"Try Again"},
      {"key F1", AnswerKind::Key, u"F1"},
      {"key y", AnswerKind::Key, u"y"},
      {"type hello world", AnswerKind::Type, u"hello world"},
      {"type \"  padded \\\"quoted\\\"  \"", AnswerKind::Type, u"  padded \"quoted\"  "},
      {"type \"tab\\there\\nnew line \\u00e9\\ud800\"", AnswerKind::Type,
       u"tab\there\nnew line \u00e9\xd800"},
      {"type \"\"", AnswerKind::Type, u""},
      {"ok", AnswerKind::Ok, u""},
      {"Cancel\r", AnswerKind::Cancel, u""},
      {"close", AnswerKind::Close, u""},
      {"close Status", AnswerKind::Close, u"Status"},
      {"folder /tmp/a b", AnswerKind::Folder, u"/tmp/a b"},
      {"file Z:\\tmp\\x.txt", AnswerKind::File, u"Z:\\tmp\\x.txt"},
      {"type caf\xC3\xA9", AnswerKind::Type, u"caf\u00e9"},
  };
  for (const Row& row : rows) {
    const Read r = read(row.line);
    ASSERT_EQ(r.error, "") << row.line;
    // Stops the test here, since the checks below index the first answer.
    ASSERT_EQ(r.answers.size(), 1u) << row.line;
    EXPECT_EQ(r.answers[0].kind, row.kind) << row.line;
    EXPECT_EQ(r.answers[0].text, row.text) << row.line;
  }
}

// The text starts with a UTF-8 byte order mark, which must not hide the # after it. It also mixes
// line ends and closes without one, and the last line still counts.
TEST(AnswersFile, CommentsAndBlankLinesAreSkipped) {
  const Read r =
      read("\xEF\xBB\xBF# answers for a test\n\n   \n\t# indented comment\nok\r\ncancel");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.answers.size(), 2u);
  EXPECT_EQ(r.answers[0].kind, AnswerKind::Ok);
  EXPECT_EQ(r.answers[1].kind, AnswerKind::Cancel);
}

TEST(AnswersFile, TheFirstBadLineStopsTheFileWithItsNumber) {
  // In the first row the good "ok" before the bad line must be dropped as well. An empty quoted
  // argument counts as an argument for ok but as none for folder.
  const std::pair<const char*, const char*> rows[] = {
      {"ok\nbuton Yes", "line 2: unknown answer kind \"buton\""},
      {"ok extra", "line 1: ok takes no argument"},
      {"ok \"\"", "line 1: ok takes no argument"},
      {"button", "line 1: button needs an argument"},
      {"folder \"\"", "line 1: folder needs an argument"},
      {"key F13", "line 1: unknown key \"F13\""},
      {"key ctrl", "line 1: unknown key \"ctrl\""},
      {"type \"open", "line 1: the quoted text is not closed"},
      {"type \"a\" b", "line 1: text after the closing quote"},
      {"type \"\\q\"", "line 1: unknown escape \\q"},
      {"type \"\\u12\"", "line 1: \\u needs four hexadecimal digits"},
  };
  for (const auto& [text, error] : rows) {
    const Read r = read(text);
    EXPECT_EQ(r.error, error) << text;
    EXPECT_TRUE(r.answers.empty()) << text;
  }
}

TEST(AnswersFile, KeyNames) {
  for (const char* key : {"Enter", "return", "ESCAPE", "esc", "Tab", "Backspace", "Delete", "Home",
                          "End", "Left", "Right", "Space", "F1", "f12", "x", "7"}) {
    EXPECT_EQ(read(std::string("key ") + key).error, "") << key;
  }
  // Function keys run from F1 to F12 without a leading zero, and a name of several characters must
  // be a known one.
  for (const char* key : {"F0", "F01", "xy", "Up"}) {
    EXPECT_NE(read(std::string("key ") + key).error, "") << key;
  }
}

class AnswerQueue : public DesktopTest {};

TEST_F(AnswerQueue, AFileIsQueuedWholeOrNotAtAll) {
  const std::string good = path_ + ".answers";
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is queued.
  std::ofstream(good) << "button No\nok\n";
  std::u16string why;
  ASSERT_TRUE(desktop::queueAnswersFile(good, why));
  const std::string bad = path_ + ".bad";
  std::ofstream(bad) << "cancel\nnonsense\n";
  EXPECT_FALSE(desktop::queueAnswersFile(bad, why));
  EXPECT_NE(ovwin::toUtf8(why).find("line 2"), std::string::npos);
  EXPECT_FALSE(desktop::queueAnswersFile(path_ + ".missing", why));
  EXPECT_NE(ovwin::toUtf8(why).find("cannot read"), std::string::npos);
  // Only the two answers of the good file are left: the valid "cancel" ahead of the bad line was
  // not queued, and the failures did not clear what was there.
  const auto pending = desktop::pendingAnswers();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].kind, AnswerKind::Button);
  EXPECT_EQ(pending[1].kind, AnswerKind::Ok);
}

// Each box takes exactly one answer from the front, and the button named in it decides the return
// value.
TEST_F(AnswerQueue, InteractionsTakeAnswersInOrder) {
  answer("button No\nbutton Retry\nok");
  EXPECT_EQ(MessageBoxW(nullptr, u"a", u"b", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"a", u"b", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(MessageBoxW(nullptr, u"a", u"b", MB_OK), IDOK);
  EXPECT_TRUE(desktop::pendingAnswers().empty());
  // Replacing the driver starts afresh.
  answer("ok");
  // Choosing the same kind of driver again still drops the waiting "ok" and the record of the
  // boxes shown above.
  desktop::useDriver(desktop::DriverKind::Scripted);
  EXPECT_TRUE(desktop::pendingAnswers().empty());
  EXPECT_TRUE(desktop::shown().empty());
}

}  // namespace
