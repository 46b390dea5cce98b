// The terminal driver as a person at a terminal meets it, on a pseudo-terminal: keys that
// answer message boxes and edit a dialog's box within its limit, the folder picker and the
// file dialog, status lines kept at the bottom and given back, and texts that cannot act on
// the terminal however odd they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "desktop_fixture.h"
#include "ovwin/dialog.h"
#include "ovwin/path.h"
#include "ovwin/shell.h"
#include "ovwin/text.h"

namespace {

using namespace desktoptest;

// A pseudo-terminal of 80 by 24 in raw mode, so that keys written before a dialog opens wait
// for it as typed keys do; everything written to it is collected.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) return;
    struct winsize ws {};
    ws.ws_row = 24;
    ws.ws_col = 80;
    ::ioctl(slave_, TIOCSWINSZ, &ws);
    struct termios t {};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    reader_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return;  // the other side closed
        std::lock_guard guard(lock_);
        out_.append(buf, static_cast<std::size_t>(n));
        arrived_.notify_all();
      }
    });
  }
  ~Pty() {
    if (slave_ >= 0) ::close(slave_);
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return slave_ >= 0; }
  int slave() const { return slave_; }
  void keys(const std::string& k) {
    ASSERT_EQ(::write(master_, k.data(), k.size()), static_cast<ssize_t>(k.size()));
  }
  // What was written so far: a marker written after it comes back once all of it is here.
  std::string output() {
    const std::string marker = "\x01<" + std::to_string(++markers_) + ">\x01";
    EXPECT_EQ(::write(slave_, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
    std::unique_lock guard(lock_);
    arrived_.wait_for(guard, std::chrono::seconds(30),
                      [&] { return out_.find(marker) != std::string::npos; });
    const std::size_t at = out_.find(marker);
    if (at != std::string::npos) out_.erase(at, marker.size());
    return out_;
  }
  void clear() {
    output();
    std::lock_guard guard(lock_);
    out_.clear();
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::string out_;
  int markers_ = 0;
};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class Terminal : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    desktop::useTerminalDriver(pty_.slave(), pty_.slave());
  }
  Pty pty_;
};

TEST_F(Terminal, AMessageBoxIsAnsweredByItsKeys) {
  // Escape does nothing in a Yes/No box, nor does a key that is no button's; n is No.
  pty_.keys("\x1bxn");
  const std::u16string text =
      u"Delete it?\x1b]0;owned\x07 \x9b"
      u"31m \xd800";
  EXPECT_EQ(MessageBoxW(nullptr, text.c_str(), u"Files", MB_YESNO | MB_ICONWARNING), IDNO);
  const std::string out = pty_.output();
  EXPECT_TRUE(has(out, "== Files =="));
  EXPECT_TRUE(has(out, "(!) Delete it?"));
  EXPECT_TRUE(has(out, "<[Y]es>"));
  EXPECT_TRUE(has(out, "[N]o"));
  EXPECT_TRUE(has(out, "-> No"));
  // The text's control characters are shown as their pictures, never sent as they are.
  EXPECT_FALSE(has(out, "\x1b]0;owned"));
  EXPECT_FALSE(has(out, "\xC2\x9B"));
  EXPECT_TRUE(has(out, "\xE2\x90\x9B]0;owned\xE2\x90\x87"));
  EXPECT_TRUE(has(out, "\xEF\xBF\xBD"));
  EXPECT_TRUE(desktop::shown().empty());  // the terminal driver records nothing

  pty_.keys("\x1b");
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_OKCANCEL), IDCANCEL);
  pty_.keys("\r");
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  pty_.keys("\t\t\r");  // the arrows and Tab move among the buttons
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_ABORTRETRYIGNORE), IDIGNORE);
  pty_.keys("\x1bOPy");  // F1 is the Help button's
  EXPECT_EQ(MessageBoxW(nullptr, u"t", u"Asked", MB_YESNO | MB_HELP), IDYES);
  EXPECT_TRUE(has(pty_.output(), "help for \"Asked\""));
}

TEST_F(Terminal, EveryStyleAndALongTextWhenInputHasEnded) {
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  ::close(input[1]);
  const int null = ::open("/dev/null", O_WRONLY);
  desktop::useTerminalDriver(input[0], null);
  // Input has ended: each box answers as a user who gives up.
  for (int v = -32768; v <= 32767; ++v) {
    const UINT style = static_cast<UINT>(static_cast<std::int32_t>(v));
    const int result = MessageBoxW(nullptr, u"\x1b[2J\xdc00", u"\x07\xd800", style);
    if ((style & MB_TYPEMASK) > MB_CANCELTRYCONTINUE) {
      ASSERT_EQ(result, 0) << style;
    } else {
      ASSERT_NE(result, 0) << style;
    }
  }
  desktop::useTerminalDriver(pty_.slave(), pty_.slave());
  std::u16string longText;
  for (int i = 0; i < 10000; ++i)
    longText += u"line \x1b[1m\n";
  pty_.keys("\r");
  EXPECT_EQ(MessageBoxW(nullptr, longText.c_str(), longText.c_str(), MB_OK), IDOK);
  const std::string out = pty_.output();
  EXPECT_LT(out.size(), 12000u);  // twenty lines of it, and a caption cut to the screen... shown
  EXPECT_TRUE(has(out, "(the text goes on)"));
  EXPECT_FALSE(has(out, "\x1b[1m"));
  ::close(input[0]);
  ::close(null);
}

// Template 200 run modally, its first box limited to four characters; OK keeps its text.
std::u16string okText;
INT_PTR limitedProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SendMessageW(GetDlgItem(dialog, 11), EM_LIMITTEXT, 4, 0);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    WCHAR text[64];
    GetWindowTextW(GetDlgItem(dialog, 11), text, 64);
    okText = text;
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

TEST_F(Terminal, ADialogsBoxIsEditedWithinItsLimit) {
  okText.clear();
  // The box's text is selected: typing replaces it; only four characters go in; the caret
  // keys and Backspace edit; Enter presses OK.
  pty_.keys("abcdef\x1b[D\x7fX\x1b[H>\r");
  EXPECT_EQ(DialogBoxParamW(resources_, MAKEINTRESOURCEW(200), nullptr, limitedProcedure, 0), IDOK);
  EXPECT_EQ(okText, u"abXd");  // ">" found the box full
  const std::string out = pty_.output();
  EXPECT_TRUE(has(out, "== Test dialog =="));
  EXPECT_TRUE(has(out, "Name:"));
  EXPECT_TRUE(has(out, "<OK>"));
  EXPECT_TRUE(has(out, "\x1b[7mfirst\x1b[27m"));  // shown selected at the start
  EXPECT_TRUE(has(out, "-> OK"));
  pty_.keys("typed\x1b");
  okText.clear();
  EXPECT_EQ(DialogBoxParamW(resources_, MAKEINTRESOURCEW(200), nullptr, limitedProcedure, 0),
            IDCANCEL);
  EXPECT_EQ(okText, u"");
}

TEST_F(Terminal, StatusLinesStayAtTheBottomAndAreGivenBack) {
  desktop::showMeter(u"Copying", 0, 200);
  std::string out = pty_.output();
  EXPECT_TRUE(has(out, "\x1b[1;23r"));  // everything else scrolls above the last line
  EXPECT_TRUE(has(out, "\x1b[24;1H\x1b[2K\x1b[7mCopying [--------------------] 0%"));
  pty_.clear();
  desktop::setMeterPosition(100);
  EXPECT_TRUE(has(pty_.output(), "\x1b[24;1H\x1b[2K\x1b[7mCopying [##########----------] 50%"));

  // A modeless window takes a second line; hiding it gives that line back.
  CDialog* status = new CDialog;
  ASSERT_TRUE(status->Create(201));
  status->SetWindowTextW(u"Job");
  status->GetDlgItem(20)->SetWindowTextW(u"reading \x1b[5m");
  pty_.clear();
  status->ShowWindow(SW_SHOW);
  out = pty_.output();
  EXPECT_TRUE(has(out, "\x1b[1;22r"));
  EXPECT_TRUE(has(out, "\x1b[23;1H\x1b[2K\x1b[7mJob: reading \xE2\x90\x9B[5m"));
  EXPECT_TRUE(has(out, "\x1b[24;1H\x1b[2K\x1b[7mCopying"));
  pty_.clear();
  delete status;
  EXPECT_TRUE(has(pty_.output(), "\x1b[1;23r"));
  pty_.clear();
  desktop::hideMeter();
  out = pty_.output();
  EXPECT_TRUE(has(out, "\x1b[24;1H\x1b[2K"));  // the line is cleared
  EXPECT_TRUE(has(out, "\x1b[1;24r"));         // and the whole screen scrolls again
}

TEST_F(Terminal, WithoutAScreenStatusChangesArePlainLines) {
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  desktop::useTerminalDriver(pty_.slave(), output[1]);
  desktop::showMeter(u"Copying", 0, 4);
  desktop::setMeterPosition(1);
  desktop::hideMeter();
  ::close(output[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = ::read(output[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<std::size_t>(n));
  ::close(output[0]);
  EXPECT_EQ(out,
            "[status] Copying [--------------------] 0%\n"
            "[status] Copying [#####---------------] 25%\n"
            "[status cleared]\n");
}

TEST_F(Terminal, TheFolderPickerWalksFolders) {
  const std::string root = test::scratchBase() + "/walk";
  ::mkdir(root.c_str(), 0700);
  ::mkdir((root + "/one").c_str(), 0700);
  ::mkdir((root + "/two").c_str(), 0700);
  ::mkdir((root + "/.hidden").c_str(), 0700);
  const std::u16string start = ovwin::toWindowsPath(root);
  // Into "two" by its number, up again, into "one" by its name, then Enter chooses it; a
  // number that lists nothing and a name that is no folder are said so.
  pty_.keys("2\r..\r9\rnothing\rone\r\r");
  BROWSEINFOW info{};
  info.lpszTitle = u"Pick a folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.pidlRoot = ILCreateFromPathW(start.c_str());
  PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
  ASSERT_NE(item, nullptr);
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListW(item, path));
  EXPECT_EQ(std::u16string(path), start + u"\\one");
  ILFree(item);
  const std::string out = pty_.output();
  EXPECT_TRUE(has(out, "== Browse For Folder =="));
  EXPECT_TRUE(has(out, "Pick a folder"));
  EXPECT_TRUE(has(out, "  1  one\r\n  2  two\r\n") || has(out, "  1  one\n  2  two\n"));
  EXPECT_FALSE(has(out, ".hidden"));
  EXPECT_TRUE(has(out, "There is no folder 9."));
  EXPECT_TRUE(has(out, "There is no folder nothing here."));
  // Escape cancels.
  pty_.keys("\x1b");
  EXPECT_EQ(SHBrowseForFolderW(&info), nullptr);
  ILFree(const_cast<PIDLIST_ABSOLUTE>(info.pidlRoot));
}

TEST_F(Terminal, TheFileDialogEditsAName) {
  desktop::FileDialogRequest request;
  request.title = u"Save the report";
  request.defaultName = u"Z:\\tmp\\report";
  request.extension = u"txt";
  request.forWriting = true;
  // The default name is there to edit; the dialog adds the extension.
  pty_.keys("-new\r");
  EXPECT_EQ(desktop::chooseFile(request), u"Z:\\tmp\\report-new.txt");
  EXPECT_TRUE(has(pty_.output(), "== Save the report =="));
  // A file to read must exist: the dialog says why and asks again.
  request.forWriting = false;
  pty_.clear();
  pty_.keys("\r\x1b");
  EXPECT_EQ(desktop::chooseFile(request), std::nullopt);
  EXPECT_TRUE(has(pty_.output(), "the file does not exist."));
}

}  // namespace
