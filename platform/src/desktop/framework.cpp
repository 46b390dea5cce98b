// The dialog framework over the desktop's windows: attached objects and their message
// maps, dialogs run from templates of the current resource module, the data exchange, the
// controls and the file dialog.
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/boundary.h"
#include "ovwin/desktop.h"
#include "ovwin/dialog.h"

namespace {

// The objects attached to windows, and the wrappers of windows that no object holds.
struct HandleMaps {
  // Not recursive, so code holding it must not call forget or FromHandlePermanent, which lock it
  // themselves. FromHandle looks in the permanent map before it locks for this reason.
  std::mutex lock;
  // The objects are borrowed, not owned, and a window has at most one. An entry goes when its
  // object detaches, is destroyed or sees WM_NCDESTROY.
  std::unordered_map<HWND, CWnd*> permanent;
  // Owns its wrappers. A wrapper lives until some FromHandle call finds its window gone, so
  // callers must not keep the pointer.
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
};

// The maps are never deleted, so a CWnd with static lifetime can still call forget while the
// process exits.
HandleMaps& maps() {
  static HandleMaps* m = new HandleMaps;  // used until exit
  return *m;
}

// Removes the entry only while it still names this object, so one object cannot drop another's
// attachment to the same handle.
void forget(HWND window, const CWnd* object) noexcept {
  HandleMaps& m = maps();
  std::lock_guard guard(m.lock);
  auto it = m.permanent.find(window);
  if (it != m.permanent.end() && it->second == object) m.permanent.erase(it);
}

}  // namespace

// ---- Run-time class information.

const CRuntimeClass CObject::classCObject{"CObject", nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const noexcept {
  return &classCObject;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const noexcept {
  // A class counts as derived from itself. For a CFileDialog the walk visits CFileDialog, CDialog,
  // CWnd and CObject, whose null base ends it.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
    if (c == base) return true;
  }
  return false;
}

bool CObject::IsKindOf(const CRuntimeClass* cls) const noexcept {
  return GetRuntimeClass()->IsDerivedFrom(cls);
}

IMPLEMENT_DYNAMIC(CWnd, CObject)
IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

// ---- CWnd.

CWnd::~CWnd() {
  // Detach, WM_NCDESTROY and the pruning in FromHandle clear the handle, so an object that has let
  // go of its window destroys nothing here.
  if (!m_hWnd) return;
  // The window goes without this object: its messages no longer reach a half-destroyed one.
  const HWND window = m_hWnd;
  // The map entry and the window procedure go back first, so the messages that DestroyWindow sends
  // run in the original procedure and PostNcDestroy is not called on this path.
  forget(window, this);
  if (m_pfnSuper) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_hWnd = nullptr;
  ::DestroyWindow(window);
}

CWnd* CWnd::FromHandlePermanent(HWND window) noexcept {
  HandleMaps& m = maps();
  std::lock_guard guard(m.lock);
  auto it = m.permanent.find(window);
  return it == m.permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (!window) return nullptr;
  if (CWnd* attached = FromHandlePermanent(window)) return attached;
  HandleMaps& m = maps();
  std::lock_guard guard(m.lock);
  // Wrappers of windows that are gone are dropped here, so the table stays small. A wrapper
  // holds no window of its own: it lets go of the handle before it goes.
  std::erase_if(m.temporary, [](const auto& entry) {
    if (IsWindow(entry.first)) return false;
    entry.second->m_hWnd = nullptr;
    return true;
  });
  // The subscript makes an empty slot for a new window, and only an empty slot is filled, so
  // repeated calls for a living window give the same wrapper.
  auto& slot = m.temporary[window];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = window;
  }
  return slot.get();
}

BOOL CWnd::Attach(HWND window) noexcept {
  // An object holds one window at a time: it must detach before it can take another.
  if (!window || m_hWnd || !IsWindow(window)) return FALSE;
  // Inserting into the map can throw, and the guard turns that into false. The handle is stored
  // only once the entry exists, so the object and the map agree.
  const bool attached = ovwin::detail::guardedQuietly(false, [&] {
    HandleMaps& m = maps();
    std::lock_guard guard(m.lock);
    if (m.permanent.count(window)) return false;
    m.permanent[window] = this;
    return true;
  });
  if (!attached) return FALSE;
  m_hWnd = window;
  return TRUE;
}

HWND CWnd::Detach() noexcept {
  const HWND window = m_hWnd;
  if (window) forget(window, this);
  m_hWnd = nullptr;
  return window;
}

// Attaching comes before the procedure is replaced, because FrameworkWindowProc finds the object
// through the permanent map.
BOOL CWnd::SubclassWindow(HWND window) noexcept {
  if (!Attach(window)) return FALSE;
  m_pfnSuper = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameworkWindowProc)));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) noexcept {
  if (!parent || !parent->m_hWnd) return FALSE;
  const HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control ? SubclassWindow(control) : FALSE;
}

LRESULT CWnd::FrameworkWindowProc(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  // The lookup releases the lock before it returns, so message handlers are free to attach, detach
  // or look up windows.
  CWnd* object = FromHandlePermanent(window);
  if (!object) return DefWindowProcW(window, message, wParam, lParam);
  // No exception leaves a window procedure.
  const LRESULT result = ovwin::detail::guardedQuietly(
      LRESULT{0}, [&] { return object->WindowProc(message, wParam, lParam); });
  // This is a window's last message, so the object is released only after its own handlers have
  // run with the handle still set. The handle is compared again because a handler may have
  // detached the object.
  if (message == WM_NCDESTROY && object->m_hWnd == window) {
    forget(window, object);
    object->m_hWnd = nullptr;
    object->m_pfnSuper = nullptr;
    // Comes last because an override may delete the object; nothing touches it afterwards.
    ovwin::detail::bestEffort([&] { object->PostNcDestroy(); });
  }
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Goes from the most derived map to the base maps and stops at the first match, so a derived
  // class's entry hides a base entry for the same message or command.
  for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
    for (const MessageMapEntry* e = map->entries; e && e->message; ++e) {
      if (e->message != message) continue;
      // The high word carries the notification code, and only code 0 (a menu choice or button
      // click) matches. An entry for id 1 takes wParam 0x00000001 but not 0x03000001.
      if (message == WM_COMMAND && (e->id != LOWORD(wParam) || HIWORD(wParam) != 0)) continue;
      result = e->handler(*this, wParam, lParam);
      return true;
    }
  }
  return false;
}

// A subclassed window falls back to the procedure it had before, which keeps an edit control or a
// dialog working for messages that no map handles.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_pfnSuper ? CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam)
                    : ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Ends every chain that OnWndMsg walks: the null base stops the outer loop and the zero message
// stops the inner one.
const MessageMap* CWnd::GetThisMessageMap() {
  static const MessageMapEntry entries[] = {{0, 0, nullptr}};
  static const MessageMap map{nullptr, entries};
  return &map;
}

const MessageMap* CWnd::GetMessageMap() const {
  return GetThisMessageMap();
}

LRESULT CWnd::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::SetWindowTextW(LPCWSTR text) noexcept {
  ::SetWindowTextW(m_hWnd, text);
}

int CWnd::GetWindowTextW(LPWSTR buffer, int size) const noexcept {
  return ::GetWindowTextW(m_hWnd, buffer, size);
}

void CWnd::GetWindowTextW(std::u16string& text) const {
  const int length = ::GetWindowTextLengthW(m_hWnd);
  // One character more than the length, for the terminating null. A text of 5 needs a buffer of 6,
  // and the resize below cuts it back to the 5 characters copied.
  std::u16string buffer(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = ::GetWindowTextW(m_hWnd, buffer.data(), length + 1);
  buffer.resize(static_cast<std::size_t>(std::max(got, 0)));
  text = std::move(buffer);
}

int CWnd::GetWindowTextLengthW() const noexcept {
  return ::GetWindowTextLengthW(m_hWnd);
}

BOOL CWnd::ShowWindow(int command) noexcept {
  return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const noexcept {
  return ::IsWindowVisible(m_hWnd);
}

void CWnd::CenterWindow(CWnd* alternateOwner) noexcept {
  RECT mine{};
  if (!::GetWindowRect(m_hWnd, &mine)) return;
  const RECT screen = ovwin::desktop::screenRect();
  // Stays the screen's rectangle when there is neither an alternate owner nor a parent.
  RECT around = screen;
  const HWND reference = alternateOwner ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
  if (reference) ::GetWindowRect(reference, &around);
  const LONG width = mine.right - mine.left;
  const LONG height = mine.bottom - mine.top;
  LONG left = (around.left + around.right) / 2 - width / 2;
  LONG top = (around.top + around.bottom) / 2 - height / 2;
  // Kept on the screen, as Windows keeps it.
  left = std::clamp(left, screen.left, std::max(screen.left, screen.right - width));
  // The inner max keeps the upper bound from falling below the lower, which std::clamp forbids. On
  // a screen from 0 to 600, a window 800 high gets the bounds 0 and 0, so its top edge stays
  // visible.
  top = std::clamp(top, screen.top, std::max(screen.top, screen.bottom - height));
  ::MoveWindow(m_hWnd, left, top, width, height, TRUE);
}

void CWnd::GetWindowRect(RECT* rect) const noexcept {
  ::GetWindowRect(m_hWnd, rect);
}

CWnd* CWnd::GetDlgItem(int id) const {
  return FromHandle(::GetDlgItem(m_hWnd, id));
}

BOOL CWnd::DestroyWindow() noexcept {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return TRUE;
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // Only the first exchange subclasses the control. Later ones, in either direction, find the
  // handle set and leave it alone.
  if (!exchange || control.m_hWnd) return;
  control.SubclassDlgItem(static_cast<UINT>(id), exchange->m_pDlgWnd);
}

// ---- CDialog.

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) noexcept
    : m_nTemplateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

namespace {

// Without a parent, the host's main window owns a dialog.
HWND ownerOf(CWnd* parent) noexcept {
  return parent && parent->m_hWnd ? parent->m_hWnd : ovwin::desktop::mainWindow();
}

}  // namespace

// Acts only on the first message. Afterwards FrameworkWindowProc receives the messages, and those
// that reach this procedure through the original one get FALSE, which leaves them to the default
// dialog handling.
INT_PTR CDialog::DialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) noexcept {
  if (message != WM_INITDIALOG) return FALSE;
  // The dialog's first message: the object takes its window, then sees the message
  // through its map like every later one.
  auto* object = reinterpret_cast<CDialog*>(lParam);
  if (!object || !object->SubclassWindow(dialog)) return TRUE;
  // The message is already being delivered, so it does not pass through the procedure just
  // installed and is handed to the object directly. The answer tells the dialog whether to set the
  // default focus.
  return ovwin::detail::guardedQuietly(INT_PTR{TRUE}, [&]() -> INT_PTR {
    return object->WindowProc(WM_INITDIALOG, 0, 0) ? TRUE : FALSE;
  });
}

// The object travels to DialogProc as the init parameter and must live until the dialog ends. The
// result is the value given to EndDialog, such as IDOK.
INT_PTR CDialog::DoModal() {
  return DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(static_cast<WORD>(m_nTemplateId)),
                         ownerOf(m_pParentWnd), &DialogProc, reinterpret_cast<LPARAM>(this));
}

// Returns while the dialog is still open, so the object has to outlive it: destroying the object
// destroys the window.
BOOL CDialog::Create(UINT templateId, CWnd* parent) noexcept {
  m_nTemplateId = templateId;
  m_pParentWnd = parent;
  return CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(static_cast<WORD>(templateId)),
                            ownerOf(parent), &DialogProc, reinterpret_cast<LPARAM>(this))
             ? TRUE
             : FALSE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  return OnInitDialog();
}

// Fills the controls from the members. An override that skips this base version also skips the
// subclassing that DDX_Control does.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // If the exchange throws, EndDialog is not reached: the guard in FrameworkWindowProc catches the
  // exception and the dialog stays open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// Ends without an exchange, so the members keep the values they had before the user's edits.
void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) noexcept {
  ::EndDialog(m_hWnd, result);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- Controls.

UINT CEdit::GetLimitText() const noexcept {
  return static_cast<UINT>(::SendMessageW(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

void CEdit::SetSel(int start, int end) noexcept {
  SendMessageW(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

// ---- CFileDialog.

CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName,
                         DWORD flags, LPCWSTR filter, CWnd* parent)
    : CDialog(0, parent),
      m_bOpenFileDialog(openFileDialog),
      m_defaultExtension(defaultExtension ? defaultExtension : u""),
      m_fileName(fileName ? fileName : u""),
      m_filter(filter ? filter : u""),
      m_flags(flags) {}

CFileDialog::~CFileDialog() = default;

// Runs no template, which is why the constructor passes 0 to CDialog; the desktop's driver does
// the asking.
INT_PTR CFileDialog::DoModal() {
  ovwin::desktop::FileDialogRequest request;
  request.title = m_bOpenFileDialog ? u"Open" : u"Save As";
  request.defaultName = m_fileName;
  request.extension = m_defaultExtension;
  request.forWriting = !m_bOpenFileDialog;
  // Makes acceptFileName leave a name without a dot as it was given, even when a default extension
  // is set.
  request.anyExtension = true;
  request.flags = static_cast<int>(m_flags);
  const auto chosen = ovwin::desktop::chooseFile(request);
  // m_pathName changes only when a file was chosen.
  if (!chosen) return IDCANCEL;
  m_pathName = *chosen;
  return IDOK;
}
