// VEXT-UI-STATUS and the status window: created on first use from template 136, then only
// shown, updated and hidden; caption and message stay in the window between calls.
#include <memory>
#include <new>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ui/status_window.h"

namespace vext {

Status* statusWindow = nullptr;

BEGIN_MESSAGE_MAP(Status, CDialog)
END_MESSAGE_MAP()

void Status::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kMessageControl, text);
}

BOOL Status::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void Status::OnCancel() {
  CDialog::OnCancel();
}

void destroyStatusWindow() noexcept {
  delete statusWindow;
  statusWindow = nullptr;
}

int uiStatus() {
  ResourceLibraryScope scope;
  ArgCursor args(ovedGetArgs());
  const WCHAR* message = nullptr;
  const WCHAR* caption = nullptr;
  bool hasMessage = false;
  bool hasCaption = false;
  if (!args.atEnd()) {
    if (!args.takeText(message)) return reportError(40);
    hasMessage = true;
    if (!args.atEnd()) {
      if (!args.takeText(caption)) return reportError(40);
      hasCaption = true;
    }
    if (!args.atEnd()) return reportError(40);
  }
  if (!statusWindow) {
    // A window that cannot be made leaves no object behind: the next call tries again.
    std::unique_ptr<Status> made(new (std::nothrow) Status);
    if (made && made->Create(Status::kTemplate)) {
      made->CenterWindow();
      statusWindow = made.release();
    }
  }
  if (statusWindow) {
    if (hasCaption) statusWindow->SetWindowTextW(caption ? caption : u"");
    if (hasMessage) {
      statusWindow->text.SetWindowTextW(message ? message : u"");
      statusWindow->ShowWindow(SW_SHOW);
    } else {
      statusWindow->ShowWindow(SW_HIDE);
    }
  }
  ovedRetNil();
  return kFuncResult;
}

}  // namespace vext
