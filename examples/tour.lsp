;;; A short tour of vextutil: run it with  scripts/run examples/tour.lsp
;;; Each section prints what the module's functions answer. The tour works in a folder of
;;; its own under /tmp, a registry key and an INI file of its own, and removes all three.

(defun say (label value)
  (princ (strcat "\n  " label ": " (vl-prin1-to-string value))))

(defun section (title) (princ (strcat "\n\n" title)))

(princ (strcat "vextutil " (rtos (VEXT-UTIL-VER) 2 2) " in " (getvar "DRAWINGNAME")))

(section "Constants for the functions' arguments")
(say "Vext:READONLY" Vext:READONLY)
(say "Vext:YESNO + Vext:ICONQUESTION" (+ Vext:YESNO Vext:ICONQUESTION))
(say "Vext:VARALL" Vext:VARALL)

(section "Text")
(say "compare without case" (VEXT-STR-EQUAL "Tour" "TOUR"))
(say "collate" (VEXT-STR-COLLATE "apple" "Banana"))
(say "find a pattern" (VEXT-STR-FIND "[0-9]+" "page 42" nil T))
(say "replace with groups"
     (VEXT-STR-REPLACE "\\([a-z]+\\)=\\([0-9]+\\)" "\\2:\\1" "width=20 height=30" nil T))
(say "format" (VEXT-STR-FORMAT "%2 of %1 (%3)" 10 3 0.25))
(say "wildcards" (VEXT-STR-WCMATCH "PART-0042.pln" "PART-####.*,DETAIL-*"))

(section "Files")
(setq home (VEXT-FILE-CWD))
(setq place (strcat "Z:\\tmp\\vext-tour-" (itoa (VEXT-SYS-PROCID))))
(say "make a folder" (VEXT-FILE-MKDIR place))
(say "go there" (VEXT-FILE-CHDIR place))
(foreach name '("a.txt" "b.txt" "c.log")
  (setq f (open name "w"))
  (write-line name f)
  (close f))
(say "copy" (VEXT-FILE-COPY "a.txt" "copy.txt"))
(say "make read-only" (VEXT-FILE-ATTR "copy.txt" Vext:READONLY))
(say "list *.txt" (mapcar '(lambda (p) (substr p (+ 2 (strlen place)))) (VEXT-FILE-DIR "*.txt")))
(say "remove *.txt: stops at the read-only copy" (VEXT-FILE-REMOVE "*.txt"))
(say "the last platform error" (VEXT-SYS-LASTERR))
(say "remove c* with attributes cleared" (VEXT-FILE-REMOVE "c*" T))
(VEXT-FILE-CHDIR home)
(say "remove the folder" (VEXT-FILE-RMDIR place))

(section "Registry and INI files")
(setq key "HKEY_CURRENT_USER\\Software\\VextTour")
(say "write a text" (VEXT-REG-PUT key "Greeting" "hello"))
(say "write a number" (VEXT-REG-PUT key "Count" 3))
(say "read them back" (list (VEXT-REG-GET key "Greeting") (VEXT-REG-GET key "Count")))
(say "remove the key" (VEXT-REG-DEL key))
(setq ini (strcat "Z:\\tmp\\vext-tour-" (itoa (VEXT-SYS-PROCID)) ".ini"))
(VEXT-INI-SET ini "Paper" "Size" "A3")
(VEXT-INI-SET ini "Paper" "Orientation" "landscape")
(say "sections" (VEXT-INI-GET ini))
(say "keys of Paper" (VEXT-INI-GET ini "Paper"))
(say "a value" (VEXT-INI-GET ini "Paper" "Size"))
(say "a missing value with a default" (VEXT-INI-GET ini "Paper" "Margin" "10mm"))
(VEXT-FILE-REMOVE ini)

(section "Processes")
(say "run and wait for the exit code" (VEXT-SYS-SPAWN 1 "sh" "-c" "exit 7"))
(setq h (VEXT-SYS-SPAWN 0 "sleep" "30"))
(say "still running after 100 ms" (VEXT-SYS-WAIT h 100))
(say "terminate" (VEXT-SYS-TERM h))
(say "its exit code" (VEXT-SYS-WAIT h))
(say "a shell command" (VEXT-SYS-COMMAND "test -d /tmp"))

(section "Settings that travel with the drawing")
(say "store a value in the drawing" (VEXT-VAR-SETVAR "TOUR-SCALE" 0.5 Vext:VARDWG))
(say "read it back" (VEXT-VAR-GETVAR "TOUR-SCALE"))
(say "its record in the drawing's dictionary"
     (cdddr (dictsearch (cdr (assoc -1 (dictsearch (namedobjdict) "ZRV_VARIABLES"))) "TOUR-SCALE")))

(section "A bad argument list prints the function's message and fails the call")
(setq r (vl-catch-all-apply 'VEXT-STR-FIND '(1 2)))
(say "caught" (vl-catch-all-error-message r))

(princ "\n")
(princ)
