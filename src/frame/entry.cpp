// The module's two exported entry points: the lifecycle messages and the version handshake.
#include <cstdint>
#include <new>

#include "frame/doc_records.h"
#include "frame/function_table.h"
#include "frame/help_traps.h"
#include "frame/module_state.h"
#include "frame/save_hook.h"
#include "host/editor_service.h"
#include "ov/docman.h"
#include "ov/oved.h"
#include "ov/rx.h"
#include "ovwin/module.h"
#include "ui/status_window.h"

namespace vext {

HMODULE resourceLibrary = nullptr;
HINSTANCE moduleInstance = nullptr;
std::uint32_t handshakeValue = 0;

namespace {

// The five constant texts queued for every document.
constexpr const WCHAR* kConstantDefinitions[] = {
    (u"(setq Vext:READONLY 1 Vext:HIDDEN 2 Vext:SYSTEM 4 Vext:DIRECTORY 16 Vext:ARCHIVE 32)"
     u"(setq Vext:IDOK 1 Vext:IDCANCEL 2 Vext:IDABORT 3 Vext:IDRETRY 4 Vext:IDIGNORE 5 "
     u"Vext:IDYES 6 Vext:IDNO 7 Vext:IDCLOSE 8 Vext:IDHELP 9)"),
    (u"(setq Vext:OK 0 Vext:OKCANCEL 1 Vext:ABORTRETRYIGNORE 2 Vext:YESNOCANCEL 3 Vext:YESNO 4 "
     u"Vext:RETRYCANCEL 5)"),
    u"(setq Vext:ICONSTOP 16 Vext:ICONQUESTION 32 Vext:ICONWARNING 48 Vext:ICONINFORMATION 64)",
    u"(setq Vext:DEFBUTTON1 0 Vext:DEFBUTTON2 256 Vext:DEFBUTTON3 512 Vext:DEFBUTTON4 768)",
    u"(setq Vext:VARDWG 1 Vext:VARPRO 2 Vext:VARFIX 4 Vext:VARALL 7)",
};

// The module's instance is recorded as soon as the process attaches the module.
struct InstanceRecorder {
  InstanceRecorder() noexcept {
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&handshakeValue), &moduleInstance);
  }
} instanceRecorder;

std::int32_t initModule(void* appId) {
  resourceLibrary = LoadLibraryExW(u"OvSolvoRes.dll", nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!resourceLibrary) return kEntryRefused;
  ovrxUnlockApplication(appId);
  ovrxRegisterAppMDIAware(appId);
  if (OvEditor* editor = editorService()) editor->attachReactor(&saveHook);
  return kEntryOk;
}

std::int32_t unloadModule() {
  if (OvEditor* editor = editorService()) editor->detachReactor(&saveHook);
  destroyStatusWindow();
  if (resourceLibrary) {
    FreeLibrary(resourceLibrary);
    resourceLibrary = nullptr;
  }
  releaseHelpTraps();
  return kEntryOk;
}

const void* activeDocument() noexcept {
  OvDocManager* manager = ovDocManagerPtr();
  return manager ? manager->activeDocument() : nullptr;
}

std::int32_t loadDocument() {
  documentRecords.add(new (std::nothrow) DocData(activeDocument()));
  for (const WCHAR* text : kConstantDefinitions)
    lps_queueexpr(text);
  for (int code = 0; kFunctionTable[code].name; ++code) {
    if (ovedDefun(kFunctionTable[code].name, code) == kStatusNormal)
      ovedRegFunc(kFunctionTable[code].handler, code);
  }
  return kEntryOk;
}

std::int32_t unloadDocument() {
  for (int code = 0; kFunctionTable[code].name; ++code)
    ovedUndef(kFunctionTable[code].name, code);
  documentRecords.remove(documentRecords.find(activeDocument()));
  return kEntryOk;
}

// A message whose set-up failed part-way (the host's calls may run out of memory) takes back
// what it had done and says so: a module that cannot start refuses to load, and a document it
// cannot set up keeps none of its functions. The taking back only releases and detaches.
std::int32_t refuse(std::int32_t message) noexcept {
  try {
    if (message == kEntryInitModule) unloadModule();
    if (message == kEntryLoadDocument) unloadDocument();
  } catch (...) {
  }
  return message == kEntryInitModule || message == kEntryLoadDocument ? kEntryRefused : kEntryOk;
}

}  // namespace

}  // namespace vext

OV_MODULE_EXPORT std::int32_t ovrxEntryPoint(std::int32_t message, void* appId) {
  try {
    switch (message) {
      case kEntryInitModule:
        return vext::initModule(appId);
      case kEntryUnloadModule:
        return vext::unloadModule();
      case kEntryLoadDocument:
        return vext::loadDocument();
      case kEntryUnloadDocument:
        return vext::unloadDocument();
      default:
        return kEntryOk;
    }
  } catch (...) {
    return vext::refuse(message);
  }
}

OV_MODULE_EXPORT std::uint32_t ovrxGetApiVersion(std::uint32_t value) {
  return ovrxHandshakeAnswer(vext::handshakeValue, value);
}
