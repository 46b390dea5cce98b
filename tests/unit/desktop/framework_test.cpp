// The dialog framework on the desktop's windows: a modal dialog with its data exchange,
// focus, typing within the limit, OK and the keys a dialog handles itself; message maps and
// their chain; help requests; a modeless dialog's life; the window calls under it; run-time
// class information.
#include <gtest/gtest.h>

#include "desktop_fixture.h"
#include "ovwin/dialog.h"
#include "ovwin/error.h"

namespace {

using namespace desktoptest;

// Template 200 with its controls attached; what OK saw is kept.
class Form : public CDialog {
 public:
  Form() : CDialog(200) {}
  CStatic label;
  CEdit first;
  CEdit second;
  std::u16string okFirst;
  std::u16string okSecond;
  int inits = 0;
  int applies = 0;
  int helps = 0;
  int limit = 5;
  HWND attachedDuringInit = nullptr;

 protected:
  void DoDataExchange(CDataExchange* exchange) override {
    DDX_Control(exchange, 10, label);
    DDX_Control(exchange, 11, first);
    DDX_Control(exchange, 12, second);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ++inits;
    attachedDuringInit = first.m_hWnd;
    first.LimitText(limit);
    return TRUE;
  }
  void OnOK() override {
    first.GetWindowTextW(okFirst);
    second.GetWindowTextW(okSecond);
    CDialog::OnOK();
  }
  void onApply() { ++applies; }
  LRESULT onHelp(WPARAM, LPARAM) {
    ++helps;
    return TRUE;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Form, CDialog)
ON_COMMAND(13, &Form::onApply)
ON_MESSAGE(WM_HELP, &Form::onHelp)
END_MESSAGE_MAP()

// Its own entry for WM_HELP comes before Form's; Form's Apply still answers through the chain.
class QuietForm : public Form {
 public:
  int quiet = 0;

 protected:
  LRESULT onQuietHelp(WPARAM, LPARAM) {
    ++quiet;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(QuietForm, Form)
ON_MESSAGE(WM_HELP, &QuietForm::onQuietHelp)
END_MESSAGE_MAP()

class Framework : public DesktopTest {};

TEST_F(Framework, AModalDialogRunsFromItsTemplate) {
  Form form;
  answer("type abc\nbutton Apply\nok");
  EXPECT_EQ(form.DoModal(), IDOK);
  EXPECT_EQ(form.inits, 1);
  EXPECT_NE(form.attachedDuringInit, nullptr);  // DDX_Control attached the box
  EXPECT_EQ(form.first.m_hWnd, nullptr);        // and the box went with the dialog
  EXPECT_FALSE(IsWindow(form.attachedDuringInit));
  EXPECT_EQ(form.applies, 1);
  // The first box had the focus with its text selected: typing replaced it.
  EXPECT_EQ(form.okFirst, u"abc");
  EXPECT_EQ(form.okSecond, u"second");
  const desktop::Shown e = last(u"dialog");
  EXPECT_EQ(e.text, u"Test dialog");
  EXPECT_EQ(e.detail(u"10"), u"Name:");
  EXPECT_EQ(e.detail(u"11"), u"first");
  EXPECT_EQ(e.detail(u"limit 11"), u"5");
  EXPECT_EQ(e.detail(u"limit 12"), u"32767");
  EXPECT_EQ(e.detail(u"focus"), u"11");
  EXPECT_EQ(e.detail(u"answers"), u"type abc; button Apply; ok");
  EXPECT_EQ(e.value, IDOK);
  EXPECT_TRUE(desktop::windows().empty());
}

TEST_F(Framework, TypingStopsAtTheLimitWhichAProgramsTextMayPass) {
  Form form;
  form.limit = 8;
  answer("key End\ntype 123456\nok");
  form.DoModal();
  EXPECT_EQ(form.okFirst, u"first123");

  // A text the program sets is not bound by the limit; typing into it is refused while it
  // is too long, but typing over the selected whole makes room.
  class LongText : public Form {
    BOOL OnInitDialog() override {
      Form::OnInitDialog();
      first.SetWindowTextW(u"longer than five");
      return TRUE;
    }
  };
  LongText shown;
  answer("key End\ntype x\nkey Backspace\nok");
  shown.DoModal();
  EXPECT_EQ(shown.okFirst, u"longer than fiv");
  LongText replaced;
  answer("type y\nok");
  replaced.DoModal();
  EXPECT_EQ(replaced.okFirst, u"y");
}

TEST_F(Framework, KeysTheDialogHandlesItself) {
  Form form;
  // Tab to the second box (its text selected), type, Tab over OK and Cancel to Apply, Enter
  // presses the focused Apply; Tab wraps to the first box, where Enter presses OK.
  answer("key Tab\ntype 2nd\nkey Tab\nkey Tab\nkey Tab\nkey Enter\nkey Tab\nkey Enter");
  EXPECT_EQ(form.DoModal(), IDOK);
  EXPECT_EQ(form.okSecond, u"2nd");
  EXPECT_EQ(form.applies, 1);
  // Escape, the close box, the Cancel button and an empty queue all end with IDCANCEL.
  for (const char* answers : {"key Escape", "close", "button Cancel", "cancel", ""}) {
    Form again;
    answer(answers);
    EXPECT_EQ(again.DoModal(), IDCANCEL) << answers;
    EXPECT_EQ(again.okFirst, u"") << answers;
  }
  EXPECT_EQ(last(u"dialog").detail(u"cancelled"), u"the answer queue was empty");
}

TEST_F(Framework, HelpGoesToTheNewestMapEntryOrToTheHost) {
  QuietForm quiet;
  answer("key F1\nbutton Apply\nok");
  quiet.DoModal();
  EXPECT_EQ(quiet.quiet, 1);
  EXPECT_EQ(quiet.helps, 0);
  EXPECT_EQ(quiet.applies, 1);
  Form form;
  answer("key F1\nok");
  form.DoModal();
  EXPECT_EQ(form.helps, 1);
  EXPECT_EQ(count(u"help"), 0u);
  // A dialog that does not answer help passes it to its owner, the host's main window.
  CDialog plain(200);
  answer("key Tab\nkey F1\nok");
  plain.DoModal();
  const desktop::Shown help = last(u"help");
  EXPECT_EQ(help.kind, u"help");
  EXPECT_EQ(help.text, u"Test dialog");
  EXPECT_EQ(help.value, 12);  // the control that had the focus
}

TEST_F(Framework, AModelessDialogStaysUntilItIsDestroyed) {
  auto* dialog = new CDialog;
  ASSERT_TRUE(dialog->Create(201));
  const HWND window = dialog->m_hWnd;
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(GetParent(window), desktop::mainWindow());
  dialog->CenterWindow();
  RECT r{};
  dialog->GetWindowRect(&r);
  const RECT screen = desktop::screenRect();
  EXPECT_EQ((r.left + r.right) / 2, (screen.left + screen.right) / 2);
  EXPECT_EQ((r.top + r.bottom) / 2, (screen.top + screen.bottom) / 2);
  dialog->SetWindowTextW(u"Working");
  dialog->GetDlgItem(20)->SetWindowTextW(u"step 1");
  EXPECT_EQ(count(u"window"), 0u);  // nothing is shown while it is hidden
  dialog->ShowWindow(SW_SHOW);
  desktop::Shown e = last(u"window");
  EXPECT_EQ(e.text, u"Working");
  EXPECT_EQ(e.detail(u"event"), u"shown");
  EXPECT_EQ(e.detail(u"20"), u"step 1");
  dialog->GetDlgItem(20)->SetWindowTextW(u"step 2");
  EXPECT_EQ(last(u"window").detail(u"event"), u"changed");
  std::u16string caption;
  dialog->GetWindowTextW(caption);
  EXPECT_EQ(caption, u"Working");

  // The user's close between two calls hides it the framework's way; the window stays.
  answer("close Elsewhere");
  desktop::dispatchMessages();
  EXPECT_TRUE(IsWindowVisible(window));
  desktop::clearAnswers();
  answer("close Working");
  desktop::dispatchMessages();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(last(u"window").detail(u"event"), u"hidden");
  dialog->ShowWindow(SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(window));

  delete dialog;
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(last(u"window").detail(u"event"), u"destroyed");
  EXPECT_TRUE(desktop::windows().empty());
}

TEST_F(Framework, AMissingTemplateOpensNothing) {
  CDialog missing(999);
  SetLastError(0);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_FALSE(CDialog().Create(999));
  AfxSetResourceHandle(nullptr);  // the executable has no templates
  EXPECT_EQ(CDialog(200).DoModal(), -1);
  EXPECT_TRUE(desktop::shown().empty());
  EXPECT_TRUE(desktop::windows().empty());
}

TEST_F(Framework, TheWindowCallsUnderIt) {
  const HWND dialog = CreateDialogParamW(resources_, MAKEINTRESOURCEW(200), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  const HWND edit = GetDlgItem(dialog, 11);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetDlgCtrlID(edit), 11);
  EXPECT_EQ(GetParent(edit), dialog);
  EXPECT_EQ(GetDlgItem(dialog, 77), nullptr);
  WCHAR small[4];
  EXPECT_EQ(GetWindowTextW(edit, small, 4), 3);  // cut to the buffer
  EXPECT_EQ(std::u16string(small), u"fir");
  EXPECT_EQ(GetWindowTextLengthW(edit), 5);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 32767);
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  SendMessageW(edit, EM_SETSEL, 1, -1);
  DWORD from = 0, to = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 1u);
  EXPECT_EQ(to, 5u);
  const HWND gone = reinterpret_cast<HWND>(0x7777);
  SetLastError(0);
  EXPECT_EQ(SendMessageW(gone, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(SetWindowTextW(gone, u"x"));
  EXPECT_FALSE(ShowWindow(gone, SW_SHOW));
  EXPECT_FALSE(DestroyWindow(desktop::mainWindow()));
  EXPECT_TRUE(DestroyWindow(dialog));
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_FALSE(DestroyWindow(dialog));
}

TEST_F(Framework, RunTimeClasses) {
  CFileDialog file(TRUE);
  EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CDialog)));
  EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(file.IsKindOf(RUNTIME_CLASS(CEdit)));
  EXPECT_STREQ(file.GetRuntimeClass()->m_lpszClassName, "CFileDialog");
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  CWnd* main = CWnd::FromHandle(desktop::mainWindow());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetSafeHwnd(), desktop::mainWindow());
  EXPECT_EQ(CWnd::FromHandle(desktop::mainWindow()), main);
}

TEST_F(Framework, AFileDialogAsksTheDesktop) {
  CFileDialog save(FALSE, u"txt", u"/tmp/report.txt");
  answer("file /tmp/other.txt");
  EXPECT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), u"Z:\\tmp\\other.txt");
  EXPECT_EQ(last(u"file-dialog").text, u"Save As");
  answer("cancel");
  EXPECT_EQ(CFileDialog(TRUE).DoModal(), IDCANCEL);
}

}  // namespace
