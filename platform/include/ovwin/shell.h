// The shell's folder browser: SHBrowseForFolderW with its callback and messages, the item
// lists it answers, their conversion to paths, and the shell's allocator that frees them.
// The browser's name space has one top item, "Computer", whose children are the drives
// (Z: and the mapped letters); below them are the folders of the file system.
#pragma once

#include <cstddef>

#include "ovwin/types.h"
#include "ovwin/window.h"

using HRESULT = LONG;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr bool SUCCEEDED(HRESULT hr) noexcept {
  return hr >= 0;
}
inline constexpr bool FAILED(HRESULT hr) noexcept {
  return hr < 0;
}

// An item list: items one after another, each its size in bytes and its data, ended by a
// size of 0. The top of the name space is the empty list.
struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// The shell's allocator: item lists that the shell answers are freed with it. It is
// counted; the last Release does not end it, as there is one for the process.
class IMalloc {
 public:
  virtual ULONG AddRef() noexcept = 0;
  virtual ULONG Release() noexcept = 0;
  virtual void* Alloc(std::size_t size) noexcept = 0;
  virtual void* Realloc(void* block, std::size_t size) noexcept = 0;
  virtual void Free(void* block) noexcept = 0;
  // The size of a block it gave out.
  virtual std::size_t GetSize(void* block) noexcept = 0;

 protected:
  virtual ~IMalloc() = default;
};

HRESULT SHGetMalloc(IMalloc** allocator) noexcept;

using BFFCALLBACK = int (*)(HWND browser, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // null: the top of the name space
  LPWSTR pszDisplayName;       // MAX_PATH characters: the chosen folder's display name
  LPCWSTR lpszTitle;           // the text above the folders
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};

inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
inline constexpr UINT BIF_STATUSTEXT = 0x0004;
inline constexpr UINT BIF_RETURNFSANCESTORS = 0x0008;
inline constexpr UINT BIF_EDITBOX = 0x0010;
inline constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

// Events of the callback.
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SELCHANGED = 2;
// Messages to the browser window.
inline constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
inline constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;
inline constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;
inline constexpr UINT BFFM_SETSTATUSTEXTW = WM_USER + 104;
inline constexpr UINT BFFM_SETOKTEXT = WM_USER + 105;
inline constexpr UINT BFFM_SETEXPANDED = WM_USER + 106;

// Runs the browser modally (through the desktop's driver): the callback gets
// BFFM_INITIALIZED once the browser window exists, then BFFM_SELCHANGED at every change of
// the selection. Answers the chosen folder's item list (free it with the shell's allocator)
// or null when the user cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info) noexcept;

// The path of an item list in the drive form, into a buffer of MAX_PATH characters; FALSE
// (and an empty text) for an item without one, such as the top, or a path too long for it.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path) noexcept;

// The item list of a folder's path, allocated with the shell's allocator; null when there
// is no such folder.
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path) noexcept;
void ILFree(PIDLIST_ABSOLUTE list) noexcept;
