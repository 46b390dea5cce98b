// The table's order is part of the interface: a row's position is the code under which the
// host knows the function.
#include "frame/function_table.h"

#include "frame/handlers.h"
#include "frame/messages.h"
#include "ov/ovut.h"

namespace vext {

namespace {

// No exception leaves a handler: one that escapes (no memory) fails the call.
template <int (*Handler)()>
int guarded() noexcept {
  // The handler is a template argument, so each row gets its own plain function without
  // parameters, whose address fits the table's handler pointer. Because that function is noexcept,
  // an exception passing out of it would end the whole process, so the catch has to take every
  // type.
  try {
    return Handler();
  } catch (...) {
    // The text is a literal rather than a numbered message, because loadMessage builds a string
    // and could run out of memory again here.
    ovutPrintf(u"\nvextutil: out of memory\n");
    return kFuncError;
  }
}

}  // namespace

// Add new rows just before the null row. One inserted higher up shifts all those after it:
// VEXT-FILE-ATTR, at index 2, would move to 3. The names are not strictly alphabetical
// (WRITEDIALOG precedes READDIALOG), so sorting them would renumber functions too.
const FunctionRow kFunctionTable[] = {
    {u"VEXT-ENT-CURVEPOINTS", guarded<entCurvePoints>},
    {u"VEXT-ENT-GEOMEXTENTS", guarded<entGeomExtents>},
    {u"VEXT-FILE-ATTR", guarded<fileAttr>},
    {u"VEXT-FILE-CHDIR", guarded<fileChdir>},
    {u"VEXT-FILE-COPY", guarded<fileCopy>},
    {u"VEXT-FILE-WRITEDIALOG", guarded<fileWriteDialog>},
    {u"VEXT-FILE-READDIALOG", guarded<fileReadDialog>},
    {u"VEXT-FILE-CWD", guarded<fileCwd>},
    {u"VEXT-FILE-DIR", guarded<fileDir>},
    {u"VEXT-FILE-MKDIR", guarded<fileMkdir>},
    {u"VEXT-FILE-MOVE", guarded<fileMove>},
    {u"VEXT-FILE-REMOVE", guarded<fileRemove>},
    {u"VEXT-FILE-RMDIR", guarded<fileRmdir>},
    {u"VEXT-HELP", guarded<help>},
    {u"VEXT-HELP-TRAP", guarded<helpTrap>},
    {u"VEXT-INI-GET", guarded<iniGet>},
    {u"VEXT-INI-SET", guarded<iniSet>},
    {u"VEXT-REG-DEL", guarded<regDel>},
    {u"VEXT-REG-GET", guarded<regGet>},
    {u"VEXT-REG-MACHINE-PRODKEY", guarded<regMachineProdKey>},
    {u"VEXT-REG-USER-PRODKEY", guarded<regUserProdKey>},
    {u"VEXT-REG-PUT", guarded<regPut>},
    {u"VEXT-SS-CLEAR-PREV", guarded<ssClearPrev>},
    {u"VEXT-SS-DRAG-MOVE", guarded<ssDragMove>},
    {u"VEXT-SS-DRAG-ROTATE", guarded<ssDragRotate>},
    {u"VEXT-SS-DRAG-SCALE", guarded<ssDragScale>},
    {u"VEXT-STR-COLLATE", guarded<strCollate>},
    {u"VEXT-STR-EQUAL", guarded<strEqual>},
    {u"VEXT-STR-FIND", guarded<strFind>},
    {u"VEXT-STR-FORMAT", guarded<strFormat>},
    {u"VEXT-STR-REPLACE", guarded<strReplace>},
    {u"VEXT-STR-WCMATCH", guarded<strWcMatch>},
    {u"VEXT-SYS-BEEP", guarded<sysBeep>},
    {u"VEXT-SYS-COMMAND", guarded<sysCommand>},
    {u"VEXT-SYS-FOREGROUND", guarded<sysForeground>},
    {u"VEXT-SYS-KEYSTATE", guarded<sysKeyState>},
    {u"VEXT-SYS-LASTERR", guarded<sysLastErr>},
    {u"VEXT-SYS-PROCID", guarded<sysProcId>},
    {u"VEXT-SYS-SLEEP", guarded<sysSleep>},
    {u"VEXT-SYS-SPAWN", guarded<sysSpawn>},
    {u"VEXT-SYS-TERM", guarded<sysTerm>},
    {u"VEXT-SYS-WAIT", guarded<sysWait>},
    {u"VEXT-UI-MESSAGE", guarded<uiMessage>},
    {u"VEXT-UI-PICKDIR", guarded<uiPickDir>},
    {u"VEXT-UI-PROGRESS", guarded<uiProgress>},
    {u"VEXT-UI-STATUS", guarded<uiStatus>},
    {u"VEXT-UI-TXTED", guarded<uiTxtEd>},
    {u"VEXT-UTIL-VER", guarded<utilVer>},
    {u"VEXT-VAR-GETVAR", guarded<varGetVar>},
    {u"VEXT-VAR-SETVAR", guarded<varSetVar>},
    {nullptr, nullptr},
};

// Fifty named rows and the null row make 51, so adding or dropping a row without changing
// kFunctionCount stops the build. Only the count is checked: two swapped rows still compile.
static_assert(sizeof(kFunctionTable) / sizeof(kFunctionTable[0]) == kFunctionCount + 1);

}  // namespace vext
