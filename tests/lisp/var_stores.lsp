;;; Stored variables: the drawing store travels with the drawing's file, the profile stores
;;; live in the registry as prefixed texts; arguments are checked as documented.
(load "lib/drawings.lsp")

(setq root "HKEY_CURRENT_USER\\Software\\OvSolvo\\OvHost\\R1")
(setq profile-key (strcat root "\\Profiles\\" (getvar "CPROFILE") "\\General"))
(setq fixed-key (strcat root "\\FixedProfile\\General"))
(setq dir (drawing:folder "vars"))

;; One value in all three stores; a new drawing reads it from the current profile.
(ovhost:check-equal T (VEXT-VAR-SETVAR "TOL" 5 7) "written to all stores")
(ovhost:check-equal 5 (VEXT-VAR-GETVAR "TOL") "read from the drawing")
(ovhost:check-equal "INT__5" (VEXT-REG-GET profile-key "TOL") "stored in the profile")
(ovhost:check-equal "INT__5" (VEXT-REG-GET fixed-key "TOL") "stored in the fixed profile")
(ovhost:doc-open "Fresh.pln")
(ovhost:check-equal nil
                    (ovhost:doc-eval "Fresh.pln" "(VEXT-VAR-GETVAR \"TOL\" 1)")
                    "a new drawing has no drawing value")
(ovhost:check-equal 5
                    (ovhost:doc-eval "Fresh.pln" "(VEXT-VAR-GETVAR \"TOL\")")
                    "a new drawing reads the profile")

;; The drawing store holds it first; the flags pick the stores that are looked at.
(VEXT-VAR-SETVAR "TOL" 9 1)
(ovhost:check-equal 9 (VEXT-VAR-GETVAR "TOL" 7) "drawing first")
(ovhost:check-equal 5 (VEXT-VAR-GETVAR "TOL" 2) "profile only")
(VEXT-VAR-SETVAR "TOL" "fixed" 4)
(ovhost:check-equal "fixed" (VEXT-VAR-GETVAR "TOL" 4) "fixed only")
(ovhost:check-equal nil (VEXT-VAR-GETVAR "TOL" 0) "no store")
(ovhost:check-equal nil (VEXT-VAR-GETVAR "NEVER-SET") "none holds it")

;; Kinds and the prefixes of the profile texts; a second write replaces the first.
(foreach v '(("TEXT" "a text" "STR__a text") ("INT" -12 "INT__-12") ("REAL" 2.5 nil))
  (ovhost:check-equal T (VEXT-VAR-SETVAR (car v) (cadr v) 7) (strcat (car v) " written"))
  (ovhost:check-equal (cadr v) (VEXT-VAR-GETVAR (car v) 1) (strcat (car v) " from the drawing"))
  (ovhost:check-equal (cadr v) (VEXT-VAR-GETVAR (car v) 2) (strcat (car v) " from the profile"))
  (if (caddr v) (ovhost:check-equal (caddr v)
                                    (VEXT-REG-GET profile-key (car v))
                                    (strcat (car v) " as text"))))
(ovhost:check-equal "REAL_" (substr (VEXT-REG-GET profile-key "REAL") 1 5) "a real's text")
(VEXT-VAR-SETVAR "INT" "now text" 7)
(ovhost:check-equal "now text" (VEXT-VAR-GETVAR "INT" 1) "replaced in the drawing")
(ovhost:check-equal "now text" (VEXT-VAR-GETVAR "INT" 2) "replaced in the profile")
(ovhost:check-equal "now text" (VEXT-VAR-GETVAR "INT" 4) "replaced in the fixed profile")
(VEXT-REG-PUT profile-key "MIXED" "INT__12abc")
(ovhost:check-equal 12 (VEXT-VAR-GETVAR "MIXED" 2) "digits up to the first other character")
(VEXT-REG-PUT profile-key "PLAIN" "no prefix")
(ovhost:check-equal nil (VEXT-VAR-GETVAR "PLAIN" 2) "a text without a prefix is absent")

;; A text too long to be read back is not written to a profile store at all.
(setq long "")
(repeat 4091 (setq long (strcat long "x")))
(ovhost:check-equal T
                    (VEXT-VAR-SETVAR "LONG" (substr long 1 4090) 6)
                    "4090 characters and the prefix: kept")
(ovhost:check-equal 4090 (strlen (VEXT-VAR-GETVAR "LONG" 2)) "read back whole")
(ovhost:check-equal nil (VEXT-VAR-SETVAR "LONG" long 6) "one more: the profile stores refuse it")
(ovhost:check-equal 4090 (strlen (VEXT-VAR-GETVAR "LONG" 2)) "the old value stays")
(ovhost:check-equal T (VEXT-VAR-SETVAR "LONG" long 1) "the drawing store takes it")

;; Bad argument lists print their message and fail the call; nothing is written.
(foreach bad '(("TOL" 8) ("TOL" -1) ("TOL" 1.0) (5) ())
  (ovhost:check-prints "VEXT-VAR-GETVAR: bad arguments"
                       (apply 'VEXT-VAR-GETVAR bad)
                       (strcat "GETVAR " (vl-prin1-to-string bad)))
  (ovhost:check-error (apply 'VEXT-VAR-GETVAR bad)
                      (strcat "GETVAR fails " (vl-prin1-to-string bad))))
(foreach bad '(("NEW1" 5) ("NEW1" (1 2 3 4) 7) ("NEW1" 5 8) ("NEW1" 5 "7") ("NEW1" nil 7))
  (ovhost:check-prints "VEXT-VAR-SETVAR: bad arguments"
                       (apply 'VEXT-VAR-SETVAR bad)
                       (strcat "SETVAR " (vl-prin1-to-string bad))))
(ovhost:check-equal nil (VEXT-VAR-GETVAR "NEW1") "nothing written by a bad call")
(ovhost:check-equal nil (VEXT-VAR-SETVAR "NEW2" 1 0) "flags 0 write nothing")
(ovhost:check-equal nil (VEXT-VAR-GETVAR "NEW2") "and nothing is there")
(ovhost:check-equal 5 (VEXT-VAR-GETVAR "TOL" 2 "extra") "further arguments are ignored")

;; Every object the module opens is closed again, on the ways out that fail too: an entry
;; "ZRV_VARIABLES" that is no dictionary is never replaced, and a variable's entry that is no
;; record reads as absent; the dictionaries can be changed right after (they are not left open).
(ovhost:doc-open "Odd.pln")
(defun odd (text) (ovhost:doc-eval "Odd.pln" text))
(odd "(dictadd (namedobjdict) \"ZRV_VARIABLES\" (entmakex '((0 . \"XRECORD\") (1 . \"mine\"))))")
(ovhost:check-equal nil (odd "(VEXT-VAR-SETVAR \"A\" 1 1)") "no dictionary: the write fails")
(ovhost:check-equal nil (odd "(VEXT-VAR-GETVAR \"A\" 1)") "and reads nothing")
(ovhost:check-equal "mine"
                    (odd "(cdr (assoc 1 (dictsearch (namedobjdict) \"ZRV_VARIABLES\")))")
                    "the entry stays as it was")
(ovhost:check-true (odd "(dictadd (namedobjdict) \"AFTER\" (entmakex '((0 . \"DICTIONARY\"))))")
                   "the named-objects dictionary was closed")
(odd "(dictremove (namedobjdict) \"ZRV_VARIABLES\")")
(ovhost:check-equal T (odd "(VEXT-VAR-SETVAR \"A\" 1 1)") "a new dictionary is made")
(odd "(setq vars (cdr (assoc -1 (dictsearch (namedobjdict) \"ZRV_VARIABLES\"))))")
(odd "(dictadd vars \"SUB\" (entmakex '((0 . \"DICTIONARY\"))))")
(ovhost:check-equal nil
                    (odd "(VEXT-VAR-GETVAR \"SUB\" 1)")
                    "an entry that is no record reads as absent")
(ovhost:check-true (odd "(dictadd (cdr (assoc -1 (dictsearch vars \"SUB\"))) \"X\" (entmakex '((0 . \"XRECORD\"))))")
                   "its dictionary was closed")
(ovhost:check-true (odd "(dictadd vars \"B\" (entmakex '((0 . \"XRECORD\"))))")
                   "and ZRV_VARIABLES too")

;; The drawing store survives save, close and open, and is in the file for other programs.
(ovhost:doc-open "Work.pln")
(ovhost:doc-eval "Work.pln" "(VEXT-VAR-SETVAR \"SCALE\" 0.125 1)")
(ovhost:doc-eval "Work.pln" (strcat "(command \"SAVEAS\" " (vl-prin1-to-string (strcat dir "/work")) ")"))
(ovhost:doc-close "work.pln")
(command "OPEN" (strcat dir "/work.pln"))
(ovhost:check-equal 0.125
                    (ovhost:doc-eval "work.pln" "(VEXT-VAR-GETVAR \"SCALE\" 1)")
                    "after save, close and open")
(ovhost:check-equal 0
                    (VEXT-SYS-SPAWN 1 "/usr/bin/python3" "-c"
         (strcat "import json,sys; d=json.load(open(sys.argv[1])); "
                 "r=d['objects']['entries']['ZRV_VARIABLES']['entries']['SCALE']; "
                 "sys.exit(0 if r['type']=='XRECORD' and r['items']==[[40, 0.125]] else 1)")
         (strcat dir "/work.pln"))
                    "in the file")

(drawing:check-valid "saved drawings validate")
