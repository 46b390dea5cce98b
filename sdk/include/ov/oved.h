// The editor's calls: defining LISP functions, reading a call's arguments and handing its
// result back, queuing expressions, system variables, output, and the interactive calls
// (drag, input, dialogs, help, the window-message filter and the status bar).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ov/export.h"
#include "ov/ge.h"
#include "ov/resbuf.h"
#include "ovwin/window.h"

// A LISP function handler: reads its arguments with ovedGetArgs, hands one result back,
// and answers kFuncResult, or kFuncError to fail the call.
using OvFuncHandler = int (*)();

// Defines a LISP function of the calling module in the active document under a code.
OV_HOST_API int ovedDefun(const WCHAR* name, int code) noexcept;
// Binds the handler that runs when the function of that code is called.
OV_HOST_API int ovedRegFunc(OvFuncHandler handler, int code) noexcept;
OV_HOST_API int ovedUndef(const WCHAR* name, int code) noexcept;

// Queues LISP text to be evaluated in the active document before the user's next expression.
OV_HOST_API int lps_queueexpr(const WCHAR* expression) noexcept;

// The current call's argument chain, owned by the host; null when it has none.
OV_HOST_API resbuf* ovedGetArgs() noexcept;

// The one result of the current call; each copies what it is given.
OV_HOST_API int ovedRetStr(const WCHAR* text) noexcept;
// The text of that many characters (none of them a NUL), for a caller that knows its length.
OV_HOST_API int ovedRetStrN(const WCHAR* text, std::size_t length) noexcept;
OV_HOST_API int ovedRetInt(std::int32_t value) noexcept;
OV_HOST_API int ovedRetReal(double value) noexcept;
OV_HOST_API int ovedRetPoint(const double point[3]) noexcept;
OV_HOST_API int ovedRetT() noexcept;
OV_HOST_API int ovedRetNil() noexcept;
OV_HOST_API int ovedRetVoid() noexcept;
OV_HOST_API int ovedRetList(const resbuf* chain) noexcept;
OV_HOST_API int ovedRetVal(const resbuf* value) noexcept;
// A list of texts handed back one text at a time, for a function that answers many: the host
// makes each LISP text at once, so no chain of result buffers holds them all beside the list.
// ovedRetListBegin makes the empty list the call's result; each ovedRetListText appends a
// text of that length. Another ovedRet call ends the list. kStatusError outside a call, and
// when memory runs out (the result is then the empty list).
OV_HOST_API int ovedRetListBegin() noexcept;
OV_HOST_API int ovedRetListText(const WCHAR* text, std::size_t length) noexcept;

// System variables. A text result is the caller's, freed with orvn_free.
OV_HOST_API int ovedGetVar(const WCHAR* name, resbuf* result) noexcept;
OV_HOST_API int ovedSetVar(const WCHAR* name, const resbuf* value) noexcept;

// Interaction (the drag, typed input and the temporary graphics).
using OvDragCallback = int (*)(double point[3], OvGeMatrix3d& matrix);
OV_HOST_API int ovedDragGen(const OvName& selectionSet, const WCHAR* prompt, int cursor,
                            OvDragCallback callback, double result[3]) noexcept;
OV_HOST_API int ovedInitGet(int flags, const WCHAR* keywords) noexcept;
// Copies the text typed at the last input request; writes at most size - 1 characters.
OV_HOST_API int ovedGetInput(WCHAR* text, std::size_t size) noexcept;
OV_HOST_API int ovedGrDraw(const double from[3], const double to[3], int color,
                           int highlight) noexcept;
OV_HOST_API int ovedRedraw(const OvName* entity, int mode) noexcept;
OV_HOST_API int ovedSSClearPrevious() noexcept;
// Whether the user asked to break off the LISP that is running (Ctrl+C, or the scripted
// driver's break answer): a function in a long loop polls it, stops and fails. The host
// clears it when the top-level form ends.
OV_HOST_API bool ovedUserBreak() noexcept;

// The host's file navigation dialog (docs/ovhost.md): the chosen file's full name is left
// as the text of *result and the call answers kStatusNormal; kStatusCancel when the user
// cancelled (*result is then as it was). The flags:
inline constexpr int kFileNavWrite = 1;          // a file to write: it need not exist yet
inline constexpr int kFileNavDefaultFolder = 2;  // the default name is the folder to start in
inline constexpr int kFileNavAnyExtension = 4;   // else a name without one gets the extension
OV_HOST_API int ovedGetFileNavDialog(const WCHAR* title, const WCHAR* defaultName,
                                     const WCHAR* extension, const WCHAR* dialogName, int flags,
                                     resbuf** result) noexcept;

// Help and the window-message filter.
OV_HOST_API int ovedHelp(const WCHAR* helpFile, const WCHAR* topic, int command) noexcept;
using OvWinMsgFilter = int (*)(MSG* message);
OV_HOST_API bool ovedRegisterFilterWinMsg(OvWinMsgFilter filter) noexcept;
OV_HOST_API bool ovedRemoveFilterWinMsg(OvWinMsgFilter filter) noexcept;

// The status bar's progress meter: set up (0; -1 when maximum is not above minimum), moved
// (0; -1 without a meter) and taken away.
OV_HOST_API int ovedSetStatusBarProgressMeter(const WCHAR* label, int minimum,
                                              int maximum) noexcept;
OV_HOST_API int ovedSetStatusBarProgressMeterPos(int position) noexcept;
OV_HOST_API void ovedRestoreStatusBar() noexcept;

// The host's main window, owner of dialogs and message boxes.
OV_HOST_API HWND lpsw_orvnMainWnd() noexcept;
