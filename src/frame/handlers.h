// The handlers of the fifty LISP functions, one per row of the function table. Each reads
// its arguments with ovedGetArgs, hands one result back, and answers kFuncResult or, after
// reporting a bad argument list, kFuncError.
#pragma once

namespace vext {

// Entity geometry (src/geometry).
int entCurvePoints();
int entGeomExtents();
// Files (src/file).
int fileAttr();
int fileChdir();
int fileCopy();
int fileWriteDialog();
int fileReadDialog();
int fileCwd();
int fileDir();
int fileMkdir();
int fileMove();
int fileRemove();
int fileRmdir();
// Help (src/frame).
int help();
int helpTrap();
// INI files and the registry (src/registry).
int iniGet();
int iniSet();
int regDel();
int regGet();
int regMachineProdKey();
int regUserProdKey();
int regPut();
// Selection-set drag (src/drag).
int ssClearPrev();
int ssDragMove();
int ssDragRotate();
int ssDragScale();
// Strings (src/string).
int strCollate();
int strEqual();
int strFind();
int strFormat();
int strReplace();
int strWcMatch();
// System and processes (src/system).
int sysBeep();
int sysCommand();
int sysForeground();
int sysKeyState();
int sysLastErr();
int sysProcId();
int sysSleep();
int sysSpawn();
int sysTerm();
int sysWait();
// User interface (src/ui).
int uiMessage();
int uiPickDir();
int uiProgress();
int uiStatus();
int uiTxtEd();
// The module itself (src/frame).
int utilVer();
// Stored variables (src/vars).
int varGetVar();
int varSetVar();

}  // namespace vext
