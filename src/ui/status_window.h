// The one modeless status window of the module: a line of message text under a caption,
// shown and hidden by VEXT-UI-STATUS and destroyed when the module is unloaded.
#pragma once

#include "ovwin/dialog.h"

namespace vext {

// The status window's dialog, on template 136 of the resource library; control 1011 holds
// the message text.
class Status : public CDialog {
 public:
  static constexpr UINT kTemplate = 136;
  static constexpr int kMessageControl = 1011;

  Status() noexcept : CDialog(kTemplate) {}
  // The text control goes first, then the dialog and its window.
  ~Status() override = default;

  CStatic text;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  // Escape and the close box hide the window the framework's way; the object stays.
  void OnCancel() override;

  DECLARE_MESSAGE_MAP()
};

// The status window, null until the first VEXT-UI-STATUS call.
extern Status* statusWindow;

// Destroys the status window, window and object, when one exists, and forgets it.
void destroyStatusWindow() noexcept;

}  // namespace vext
