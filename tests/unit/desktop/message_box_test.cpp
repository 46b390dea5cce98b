// MessageBoxW through the scripted driver: every 16-bit style value, the default button and
// the Help button, what a user who gives up answers, and the owner and the caption.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "desktop_fixture.h"
#include "ovwin/error.h"
#include "ovwin/text.h"

namespace {

using namespace desktoptest;

// Drives MessageBoxW with queued answers and then checks two things: the button it returns, and
// the entry the scripted driver recorded with its text, caption, style, buttons and answers.
// Answers have to be queued before the call, because the box consumes them while it is open. The
// fixture starts each test with an empty queue and record.
class MessageBox : public DesktopTest {};

TEST_F(MessageBox, EveryStyleOfSixteenBitsIsShownSafelyOrRefused) {
  // What a LISP script can pass: each 16-bit value, widened with its sign. With an empty
  // queue each box answers as a user who gives up.
  const std::set<int> results[] = {{IDOK},
                                   {IDOK, IDCANCEL},
                                   {IDABORT, IDRETRY, IDIGNORE},
                                   {IDYES, IDNO, IDCANCEL},
                                   {IDYES, IDNO},
                                   {IDRETRY, IDCANCEL},
                                   {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
  // Indexed by the button set, style & MB_TYPEMASK: MB_YESNO is 4 and gives IDNO. It has seven
  // entries, so larger sets must take the refusal branch.
  const int givenUp[] = {IDOK, IDCANCEL, IDABORT, IDCANCEL, IDNO, IDCANCEL, IDCANCEL};
  const std::u16string odd = u"\x1b[2J\x07\xd800text\xdfff\x9b";
  for (int v = -32768; v <= 32767; ++v) {
    const UINT style = static_cast<UINT>(static_cast<std::int32_t>(v));
    // Cleared on each pass, or the error of an earlier refused style could satisfy the check
    // below.
    SetLastError(0);
    const int result = MessageBoxW(desktop::mainWindow(), odd.c_str(), odd.c_str(), style);
    const UINT set = style & MB_TYPEMASK;
    const desktop::Shown e = last(u"message-box");
    ASSERT_EQ(e.text, odd) << style;
    ASSERT_EQ(e.detail(u"caption"), odd) << style;
    // The recorded style is the widened value in unsigned decimal: -1 is kept as 4294967295.
    ASSERT_EQ(e.detail(u"style"), ovwin::fromUtf8(std::to_string(style))) << style;
    if (set > MB_CANCELTRYCONTINUE) {
      ASSERT_EQ(result, 0) << style;
      ASSERT_EQ(GetLastError(), ERROR_INVALID_MSGBOX_STYLE) << style;
      ASSERT_TRUE(e.hasDetail(u"refused")) << style;
    } else {
      ASSERT_EQ(result, givenUp[set]) << style;
      ASSERT_EQ(results[set].count(e.value), 1u) << style;
      ASSERT_TRUE(e.hasDetail(u"cancelled")) << style;
    }
    // last() copies the whole record, so letting it grow over 65536 boxes would slow each pass
    // more.
    desktop::clearShown();
  }
}

TEST_F(MessageBox, TheDefaultButtonCountsTheHelpButtonAndFallsBackToTheFirst) {
  struct Row {
    UINT style;
    const char16_t* buttons;
    const char16_t* defaultButton;
  };
  // The default is a zero-based index over the buttons shown, Help included. MB_DEFBUTTON2 is
  // index 1, which is Help beside a lone OK; MB_DEFBUTTON3 is index 2, past OK and Cancel, so OK
  // is taken.
  const Row rows[] = {
      {MB_YESNOCANCEL | MB_DEFBUTTON3, u"Yes No Cancel", u"Cancel"},
      {MB_OK | MB_HELP | MB_DEFBUTTON2, u"OK Help", u"Help"},
      {MB_OKCANCEL | MB_DEFBUTTON3, u"OK Cancel", u"OK"},
      {MB_YESNO | MB_DEFBUTTON4 | MB_HELP, u"Yes No Help", u"Yes"},
      {MB_RETRYCANCEL | 0x0F00, u"Retry Cancel", u"Retry"},
  };
  for (const Row& row : rows) {
    // Enter on a default Help button leaves the box open, so a later answer has to close it.
    answer("key Enter\nok\nbutton 1\nbutton 6\nbutton 4");
    MessageBoxW(nullptr, u"t", u"c", row.style);
    const desktop::Shown e = last(u"message-box");
    EXPECT_EQ(e.detail(u"buttons"), row.buttons) << row.style;
    EXPECT_EQ(e.detail(u"default"), row.defaultButton) << row.style;
    // Drops the answers this row left over, so the next box starts with its own Enter.
    desktop::clearAnswers();
  }
}

TEST_F(MessageBox, HelpAsksTheOwnerAndLeavesTheBoxOpen) {
  answer("key F1\nbutton Help\nkey n");
  EXPECT_EQ(MessageBoxW(desktop::mainWindow(), u"t", u"Question", MB_YESNO | MB_HELP), IDNO);
  ASSERT_EQ(count(u"help"), 2u);
  EXPECT_EQ(last(u"help").text, u"Question");
  EXPECT_EQ(last(u"message-box").detail(u"answers"), u"key F1; button Help; key n");
  // Without MB_HELP, F1 is a key the box does not take.
  answer("key F1\nkey y");
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_YESNO), IDYES);
  // The refused key is recorded and skipped, and the box goes on to the next answer.
  EXPECT_EQ(last(u"answer-refused").text, u"key F1");
}

TEST_F(MessageBox, OwnerTextAndCaption) {
  SetLastError(0);
  EXPECT_EQ(MessageBoxW(reinterpret_cast<HWND>(0x4444), u"t", u"c", MB_OK), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(count(u"message-box"), 0u);
  answer("ok");
  EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);
  const desktop::Shown e = last(u"message-box");
  EXPECT_EQ(e.text, u"");
  EXPECT_EQ(e.detail(u"caption"), u"Error");
  // An empty queue would also return IDOK here; the absent detail shows that the queued answer
  // closed the box.
  EXPECT_FALSE(e.hasDetail(u"cancelled"));
}

}  // namespace
