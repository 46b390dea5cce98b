// VEXT-FILE-READDIALOG and VEXT-FILE-WRITEDIALOG: the host's file navigation dialog, and
// for writing a test that the chosen file can be written before its name is handed back.
#include "file/file_dialogs.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "frame/handlers.h"
#include "frame/messages.h"
#include "host/args.h"
#include "ov/oved.h"
#include "ov/ovut.h"
#include "ovwin/desktop.h"
#include "ovwin/error.h"
#include "ovwin/file.h"
#include "system/scoped_handle.h"

namespace vext {

namespace {

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

struct ChainDeleter {
  void operator()(resbuf* chain) const noexcept { ovutRelRb(chain); }
};
// The result slot: whatever chain the dialog leaves in it is released with it.
using Slot = std::unique_ptr<resbuf, ChainDeleter>;

struct DialogArguments {
  const WCHAR* texts[4] = {};
  std::int32_t flags = 0;
};

// Four texts and a short integer; later arguments are not looked at.
bool readArguments(DialogArguments& out) noexcept {
  ArgCursor args(ovedGetArgs());
  for (const WCHAR*& text : out.texts) {
    if (!args.takeText(text)) return false;
  }
  return args.takeShort(out.flags);
}

// Reads the arguments and shows the host's dialog with a fresh result slot; nothing when
// the arguments are bad or no slot can be made (the call then answers nil).
std::optional<std::pair<Slot, int>> showDialog() noexcept {
  DialogArguments a;
  if (!readArguments(a)) return std::nullopt;
  resbuf* raw = ovutNewRb(kResText);
  if (!raw) return std::nullopt;
  const int status =
      ovedGetFileNavDialog(a.texts[0], a.texts[1], a.texts[2], a.texts[3], a.flags, &raw);
  return std::pair(Slot(raw), status);
}

// The slot's text, when it holds a text node with a text.
const WCHAR* textIn(const resbuf* slot) noexcept {
  return slot && slot->type == kResText ? slot->value.text : nullptr;
}

}  // namespace

bool canWriteFile(const WCHAR* path) noexcept {
  HANDLE h = CreateFileW(path, GENERIC_WRITE, kShareReadWrite, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    ScopedHandle opened(h);
    return true;
  }
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  // A probe file that the system deletes when it is closed.
  h = CreateFileW(path, GENERIC_WRITE, kShareReadWrite, nullptr, CREATE_NEW,
                  FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  ScopedHandle probe(h);
  return true;
}

int fileReadDialog() {
  ResourceLibraryScope scope;
  const auto shown = showDialog();
  // Whatever the dialog answered, the slot's text is the result; a slot that holds no text
  // gives nil.
  const WCHAR* text = shown ? textIn(shown->first.get()) : nullptr;
  if (text) {
    ovedRetStr(text);
  } else {
    ovedRetNil();
  }
  return kFuncResult;
}

int fileWriteDialog() {
  ResourceLibraryScope scope;
  const auto shown = showDialog();
  if (!shown) {
    ovedRetNil();
    return kFuncResult;
  }
  const WCHAR* chosen = textIn(shown->first.get());
  if (shown->second != kStatusNormal || !chosen) return kFuncResult;
  if (canWriteFile(chosen)) {
    ovedRetStr(chosen);
    return kFuncResult;
  }
  const std::u16string text = loadMessage(44);
  const std::u16string caption = loadMessage(45);
  MessageBoxW(lpsw_orvnMainWnd(), text.c_str(), caption.c_str(), MB_OK);
  return kFuncResult;
}

}  // namespace vext
