// The folder picker of VEXT-UI-PICKDIR: a dialog object of the framework's file-dialog
// family whose modal run is the shell's folder browser.
#pragma once

#include <string>

#include "ovwin/dialog.h"

namespace vext {

class CPathDialog : public CFileDialog {
  DECLARE_DYNAMIC(CPathDialog)

 public:
  // Only the only-file-system-folders and file-system-ancestors flags: only folders of the
  // file system can be confirmed.
  static constexpr UINT kBrowserFlags = 9;

  // A null text leaves its member empty.
  CPathDialog(const WCHAR* prompt, const WCHAR* folder, const WCHAR* caption, CWnd* parent);
  ~CPathDialog() override;

  // IDOK when a folder was chosen (folder then holds its path), IDCANCEL otherwise.
  INT_PTR DoModal() override;

  std::u16string prompt;   // shown above the folders
  std::u16string folder;   // in: selected at the start; out: the chosen folder
  std::u16string caption;  // the browser's title; empty: the system's own
  CWnd* parent;            // the owner of the browser
};

}  // namespace vext
