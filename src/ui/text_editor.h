// The text editor dialog of VEXT-UI-TXTED: an edit box on template 135 with a label and a
// caption, OK and Cancel.
#pragma once

#include <string>

#include "ovwin/dialog.h"

namespace vext {

class TxtEd : public CDialog {
 public:
  static constexpr UINT kTemplate = 135;
  static constexpr int kEditControl = 1008;
  static constexpr int kLabelControl = 1009;
  // What the user may type; a longer text given to the box is still shown whole.
  static constexpr int kTypingLimit = 2000;

  TxtEd() noexcept : CDialog(kTemplate) {}
  ~TxtEd() override = default;

  std::u16string caption;  // empty: the template's title stays
  std::u16string label;
  std::u16string text;  // in: the text to edit; out after OK: the edited text
  CEdit edit;
  CStatic labelControl;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // F1 in the dialog is answered here, so that no help opens.
  LRESULT onHelp(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

}  // namespace vext
