;;; The module's function table and constants as a script sees them: every function is
;;; defined and the constants hold their values, and VEXT-UTIL-VER answers its version
;;; whatever it is given.

(setq names '("VEXT-ENT-CURVEPOINTS" "VEXT-ENT-GEOMEXTENTS" "VEXT-FILE-ATTR" "VEXT-FILE-CHDIR"
              "VEXT-FILE-COPY" "VEXT-FILE-WRITEDIALOG" "VEXT-FILE-READDIALOG" "VEXT-FILE-CWD"
              "VEXT-FILE-DIR" "VEXT-FILE-MKDIR" "VEXT-FILE-MOVE" "VEXT-FILE-REMOVE"
              "VEXT-FILE-RMDIR" "VEXT-HELP" "VEXT-HELP-TRAP" "VEXT-INI-GET" "VEXT-INI-SET"
              "VEXT-REG-DEL" "VEXT-REG-GET" "VEXT-REG-MACHINE-PRODKEY" "VEXT-REG-USER-PRODKEY"
              "VEXT-REG-PUT" "VEXT-SS-CLEAR-PREV" "VEXT-SS-DRAG-MOVE" "VEXT-SS-DRAG-ROTATE"
              "VEXT-SS-DRAG-SCALE" "VEXT-STR-COLLATE" "VEXT-STR-EQUAL" "VEXT-STR-FIND"
              "VEXT-STR-FORMAT" "VEXT-STR-REPLACE" "VEXT-STR-WCMATCH" "VEXT-SYS-BEEP"
              "VEXT-SYS-COMMAND" "VEXT-SYS-FOREGROUND" "VEXT-SYS-KEYSTATE" "VEXT-SYS-LASTERR"
              "VEXT-SYS-PROCID" "VEXT-SYS-SLEEP" "VEXT-SYS-SPAWN" "VEXT-SYS-TERM"
              "VEXT-SYS-WAIT" "VEXT-UI-MESSAGE" "VEXT-UI-PICKDIR" "VEXT-UI-PROGRESS"
              "VEXT-UI-STATUS" "VEXT-UI-TXTED" "VEXT-UTIL-VER" "VEXT-VAR-GETVAR"
              "VEXT-VAR-SETVAR"))
(ovhost:check-equal 50 (length names) "fifty functions")
(foreach n names
  (ovhost:check-equal 'EXRXSUBR (type (eval (read n))) (strcat n " is a module function")))

(ovhost:check-equal 1.38 (VEXT-UTIL-VER) "version")
(ovhost:check-equal 1.38 (VEXT-UTIL-VER 1 2) "version ignores arguments")
(ovhost:check-equal 1.38 (VEXT-UTIL-VER "x" nil '(1 2 3)) "version ignores any argument")

(foreach c '((Vext:READONLY 1) (Vext:HIDDEN 2) (Vext:SYSTEM 4) (Vext:DIRECTORY 16)
             (Vext:ARCHIVE 32) (Vext:IDOK 1) (Vext:IDCANCEL 2) (Vext:IDABORT 3) (Vext:IDRETRY 4)
             (Vext:IDIGNORE 5) (Vext:IDYES 6) (Vext:IDNO 7) (Vext:IDCLOSE 8) (Vext:IDHELP 9)
             (Vext:OK 0) (Vext:OKCANCEL 1) (Vext:ABORTRETRYIGNORE 2) (Vext:YESNOCANCEL 3)
             (Vext:YESNO 4) (Vext:RETRYCANCEL 5) (Vext:ICONSTOP 16) (Vext:ICONQUESTION 32)
             (Vext:ICONWARNING 48) (Vext:ICONINFORMATION 64) (Vext:DEFBUTTON1 0)
             (Vext:DEFBUTTON2 256) (Vext:DEFBUTTON3 512) (Vext:DEFBUTTON4 768)
             (Vext:VARDWG 1) (Vext:VARPRO 2) (Vext:VARFIX 4) (Vext:VARALL 7))
  (ovhost:check-equal (cadr c) (eval (car c)) (vl-symbol-name (car c))))

