// VEXT-UI-TXTED: the script's text in a modal edit dialog; OK answers the edited text.
#include "ui/text_editor.h"

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"

namespace vext {

BEGIN_MESSAGE_MAP(TxtEd, CDialog)
ON_MESSAGE(WM_HELP, &TxtEd::onHelp)
END_MESSAGE_MAP()

void TxtEd::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kEditControl, edit);
  DDX_Control(exchange, kLabelControl, labelControl);
}

BOOL TxtEd::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!caption.empty()) SetWindowTextW(caption.c_str());
  labelControl.SetWindowTextW(label.c_str());
  // The limit comes before the text: it limits typing only, so a longer text shows whole.
  edit.SendMessageW(EM_LIMITTEXT, kTypingLimit, 0);
  edit.SetWindowTextW(text.c_str());
  return TRUE;
}

void TxtEd::OnOK() {
  edit.GetWindowTextW(text);
  CDialog::OnOK();
}

LRESULT TxtEd::onHelp(WPARAM, LPARAM) {
  return TRUE;
}

int uiTxtEd() {
  ResourceLibraryScope scope;
  TxtEd dialog;
  ArgCursor args(ovedGetArgs());
  // Text, caption, label by position; a missing one is empty, later arguments are not read.
  for (std::u16string* field : {&dialog.text, &dialog.caption, &dialog.label}) {
    if (args.atEnd()) break;
    const WCHAR* given = nullptr;
    if (!args.takeText(given)) return reportError(41);
    *field = given ? given : u"";
  }
  if (dialog.DoModal() == IDOK) {
    ovedRetStr(dialog.text.c_str());
  } else {
    ovedRetNil();
  }
  return kFuncResult;
}

}  // namespace vext
