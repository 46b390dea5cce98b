// The dialog framework: C++ objects over the desktop's windows. CWnd wraps a window handle
// and routes the window's messages through a message map that each class may extend;
// CDialog runs a dialog from a template of the current resource module, modally (DoModal)
// or modelessly (Create); CStatic and CEdit are its controls, attached with DDX_Control;
// CFileDialog asks for a file name. Classes carry run-time class information
// (DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC), so code can ask what an object is.
#pragma once

#include <string>
#include <string_view>

#include "ovwin/resource.h"
#include "ovwin/types.h"
#include "ovwin/window.h"

class CObject;
class CWnd;
class CDataExchange;

// ---- Run-time class information.

struct CRuntimeClass {
  const char* m_lpszClassName;
  const CRuntimeClass* m_pBaseClass;
  bool IsDerivedFrom(const CRuntimeClass* base) const noexcept;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const noexcept;
  bool IsKindOf(const CRuntimeClass* cls) const noexcept;
  static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)
#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  const CRuntimeClass* GetRuntimeClass() const noexcept override;
#define IMPLEMENT_DYNAMIC(class_name, base_name)                                               \
  const CRuntimeClass class_name::class##class_name { #class_name, RUNTIME_CLASS(base_name) }; \
  const CRuntimeClass* class_name::GetRuntimeClass() const noexcept {                          \
    return RUNTIME_CLASS(class_name);                                                          \
  }

// ---- Message maps. A class's map lists the messages it handles; a message that it does
// not list goes to its base class's map, and at the end to the window's own default.

using MessageHandler = LRESULT (*)(CWnd& window, WPARAM wParam, LPARAM lParam);

struct MessageMapEntry {
  UINT message;  // 0 ends the map
  UINT id;       // WM_COMMAND: the control or command id; otherwise 0
  MessageHandler handler;
};

struct MessageMap {
  const MessageMap* (*base)();
  const MessageMapEntry* entries;
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const MessageMap* GetThisMessageMap(); \
  const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(class_name, base_name)        \
  const MessageMap* class_name::GetMessageMap() const { \
    return GetThisMessageMap();                         \
  }                                                     \
  const MessageMap* class_name::GetThisMessageMap() {   \
    using ThisClass [[maybe_unused]] = class_name;      \
    using TheBaseClass = base_name;                     \
    static const MessageMapEntry entries[] = {
// A message handled by a member LRESULT f(WPARAM, LPARAM).
#define ON_MESSAGE(message, member)                           \
  {message, 0, [](CWnd& w, WPARAM wp, LPARAM lp) -> LRESULT { \
     return (static_cast<ThisClass&>(w).*(member))(wp, lp);   \
   }},
// A command (a button's click, notification code 0) handled by a member void f().
#define ON_COMMAND(id, member)                                                 \
  {WM_COMMAND, static_cast<UINT>(id), [](CWnd& w, WPARAM, LPARAM) -> LRESULT { \
     (static_cast<ThisClass&>(w).*(member))();                                 \
     return 0;                                                                 \
   }},
#define END_MESSAGE_MAP()                                                 \
  { 0, 0, nullptr }                                                       \
  }                                                                       \
  ;                                                                       \
  static const MessageMap map{&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                            \
  }

// ---- Windows.

class CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd() noexcept = default;
  // Destroys the window it still holds.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const noexcept { return m_hWnd; }
  // The object of a window: the one attached to it, else a wrapper that the framework
  // keeps until the window is destroyed. Null for null.
  static CWnd* FromHandle(HWND window);
  // The attached object only.
  static CWnd* FromHandlePermanent(HWND window) noexcept;

  BOOL Attach(HWND window) noexcept;
  HWND Detach() noexcept;
  // Attaches this object to a control of a dialog and routes the control's messages
  // through this object's message map.
  BOOL SubclassDlgItem(UINT id, CWnd* parent) noexcept;
  BOOL SubclassWindow(HWND window) noexcept;

  LRESULT SendMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept;
  void SetWindowTextW(LPCWSTR text) noexcept;
  int GetWindowTextW(LPWSTR buffer, int size) const noexcept;
  void GetWindowTextW(std::u16string& text) const;
  int GetWindowTextLengthW() const noexcept;
  BOOL ShowWindow(int command) noexcept;
  BOOL IsWindowVisible() const noexcept;
  // Centres the window on the given window, else on its owner or parent, else on the
  // screen.
  void CenterWindow(CWnd* alternateOwner = nullptr) noexcept;
  void GetWindowRect(RECT* rect) const noexcept;
  CWnd* GetDlgItem(int id) const;
  virtual BOOL DestroyWindow() noexcept;

  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  // The procedure of attached windows: the message map, then the window's default.
  static LRESULT FrameworkWindowProc(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept;

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Looks the message up in the map chain; true, with the handler's result, when found.
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void DoDataExchange(CDataExchange* exchange);
  // After the window is gone (WM_NCDESTROY), the object is detached and told.
  virtual void PostNcDestroy() {}

  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const;

  WNDPROC m_pfnSuper = nullptr;  // the window's procedure before this object subclassed it
};

// Data exchange between a dialog and its members.
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) noexcept
      : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Attaches control to the dialog's control of that id, once.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() noexcept = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) noexcept;
  ~CDialog() override;

  // Runs the dialog modally: its result, IDOK or IDCANCEL for the standard buttons, -1
  // when the template cannot be found in the current resource module.
  virtual INT_PTR DoModal();
  // Makes the dialog's window, hidden; it stays while the caller goes on. Without a parent
  // the host's main window owns it.
  BOOL Create(UINT templateId, CWnd* parent = nullptr) noexcept;

  // The framework's own: runs the data exchange into the controls; TRUE sets the focus.
  virtual BOOL OnInitDialog();
  // Ends the dialog with IDOK after the data exchange from the controls.
  virtual void OnOK();
  // Ends the dialog with IDCANCEL; a modeless dialog is only hidden.
  virtual void OnCancel();
  void EndDialog(int result) noexcept;

  static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

  UINT m_nIDHelp = 0;
  UINT m_nTemplateId = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  void LimitText(int limit = 0) noexcept { SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(limit)); }
  UINT GetLimitText() const noexcept;
  void SetSel(int start, int end) noexcept;
};

// The host's file dialog as a dialog object: DoModal asks the desktop for a file name.
class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  explicit CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension = nullptr,
                       LPCWSTR fileName = nullptr, DWORD flags = 0, LPCWSTR filter = nullptr,
                       CWnd* parent = nullptr);
  ~CFileDialog() override;
  // IDOK with the chosen name in GetPathName, IDCANCEL otherwise.
  INT_PTR DoModal() override;
  const std::u16string& GetPathName() const noexcept { return m_pathName; }

 protected:
  BOOL m_bOpenFileDialog;
  std::u16string m_defaultExtension;
  std::u16string m_fileName;
  std::u16string m_filter;
  DWORD m_flags;
  std::u16string m_pathName;
};
