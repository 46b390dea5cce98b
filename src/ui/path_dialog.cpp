// VEXT-UI-PICKDIR and CPathDialog: the shell's folder browser owned by the host's main
// window, opened on the start folder, with the caption in its title bar.
#include "ui/path_dialog.h"

#include <memory>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ovwin/shell.h"

namespace vext {

namespace {

// What the browser's callback is handed: the start folder and the caption (null: none).
struct BrowseRecord {
  const WCHAR* startFolder;
  const WCHAR* caption;
};

int browseCallback(HWND browser, UINT event, LPARAM, LPARAM data) {
  if (event != BFFM_INITIALIZED) return 0;
  const auto* record = reinterpret_cast<const BrowseRecord*>(data);
  // Also an empty start folder is sent: the browser then keeps its own selection.
  SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(record->startFolder));
  if (record->caption)
    SendMessageW(browser, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(record->caption));
  return 0;
}

// The shell's allocator, released on every way out.
struct AllocatorDeleter {
  void operator()(IMalloc* a) const noexcept { a->Release(); }
};
using Allocator = std::unique_ptr<IMalloc, AllocatorDeleter>;

}  // namespace

IMPLEMENT_DYNAMIC(CPathDialog, CFileDialog)

CPathDialog::CPathDialog(const WCHAR* prompt_, const WCHAR* folder_, const WCHAR* caption_,
                         CWnd* parent_)
    : CFileDialog(TRUE), parent(parent_) {
  if (prompt_) prompt = prompt_;
  if (folder_) folder = folder_;
  if (caption_) caption = caption_;
}

CPathDialog::~CPathDialog() = default;

INT_PTR CPathDialog::DoModal() {
  IMalloc* raw = nullptr;
  if (FAILED(SHGetMalloc(&raw)) || !raw) return IDCANCEL;
  const Allocator allocator(raw);
  WCHAR displayName[MAX_PATH] = {};
  const BrowseRecord record{folder.c_str(), caption.empty() ? nullptr : caption.c_str()};
  BROWSEINFOW info{};
  info.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
  info.pidlRoot = nullptr;
  info.pszDisplayName = displayName;
  info.lpszTitle = prompt.c_str();
  info.ulFlags = kBrowserFlags;
  info.lpfn = browseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&record);
  PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
  if (!item) return IDCANCEL;
  INT_PTR result = IDCANCEL;
  WCHAR path[MAX_PATH] = {};
  if (SHGetPathFromIDListW(item, path)) {
    folder = path;
    result = IDOK;
  }
  allocator->Free(item);
  return result;
}

int uiPickDir() {
  ResourceLibraryScope scope;
  ArgCursor args(ovedGetArgs());
  const WCHAR* texts[3] = {nullptr, nullptr, nullptr};
  for (const WCHAR*& text : texts) {
    if (args.atEnd()) break;
    if (!args.takeText(text)) return reportError(38);
  }
  if (!args.atEnd()) return reportError(38);
  CPathDialog dialog(texts[0], texts[1], texts[2], CWnd::FromHandle(lpsw_orvnMainWnd()));
  if (dialog.DoModal() == IDOK) {
    ovedRetStr(dialog.folder.c_str());
  } else {
    ovedRetNil();
  }
  return kFuncResult;
}

}  // namespace vext
