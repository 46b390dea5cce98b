;;; Stored variables: the drawing store travels with the drawing's file, the profile stores
;;; live in the registry as prefixed texts; arguments are checked as documented.
(load "lib/check.lsp")
(load "lib/drawings.lsp")

(setq root "HKEY_CURRENT_USER\\Software\\OvSolvo\\OvHost\\R1")
(setq profile-key (strcat root "\\Profiles\\" (getvar "CPROFILE") "\\General"))
(setq fixed-key (strcat root "\\FixedProfile\\General"))
(setq dir (drawing:folder "vars"))

;; One value in all three stores; a new drawing reads it from the current profile.
(check "written to all stores" T (VEXT-VAR-SETVAR "TOL" 5 7))
(check "read from the drawing" 5 (VEXT-VAR-GETVAR "TOL"))
(check "stored in the profile" "INT__5" (VEXT-REG-GET profile-key "TOL"))
(check "stored in the fixed profile" "INT__5" (VEXT-REG-GET fixed-key "TOL"))
(ovhost:doc-open "Fresh.pln")
(check "a new drawing has no drawing value" nil (ovhost:doc-eval "Fresh.pln" "(VEXT-VAR-GETVAR \"TOL\" 1)"))
(check "a new drawing reads the profile" 5 (ovhost:doc-eval "Fresh.pln" "(VEXT-VAR-GETVAR \"TOL\")"))

;; The drawing store holds it first; the flags pick the stores that are looked at.
(VEXT-VAR-SETVAR "TOL" 9 1)
(check "drawing first" 9 (VEXT-VAR-GETVAR "TOL" 7))
(check "profile only" 5 (VEXT-VAR-GETVAR "TOL" 2))
(VEXT-VAR-SETVAR "TOL" "fixed" 4)
(check "fixed only" "fixed" (VEXT-VAR-GETVAR "TOL" 4))
(check "no store" nil (VEXT-VAR-GETVAR "TOL" 0))
(check "none holds it" nil (VEXT-VAR-GETVAR "NEVER-SET"))

;; Kinds and the prefixes of the profile texts; a second write replaces the first.
(foreach v '(("TEXT" "a text" "STR__a text") ("INT" -12 "INT__-12") ("REAL" 2.5 nil))
  (check (strcat (car v) " written") T (VEXT-VAR-SETVAR (car v) (cadr v) 7))
  (check (strcat (car v) " from the drawing") (cadr v) (VEXT-VAR-GETVAR (car v) 1))
  (check (strcat (car v) " from the profile") (cadr v) (VEXT-VAR-GETVAR (car v) 2))
  (if (caddr v) (check (strcat (car v) " as text") (caddr v) (VEXT-REG-GET profile-key (car v)))))
(check "a real's text" "REAL_" (substr (VEXT-REG-GET profile-key "REAL") 1 5))
(VEXT-VAR-SETVAR "INT" "now text" 7)
(check "replaced in the drawing" "now text" (VEXT-VAR-GETVAR "INT" 1))
(check "replaced in the profile" "now text" (VEXT-VAR-GETVAR "INT" 2))
(check "replaced in the fixed profile" "now text" (VEXT-VAR-GETVAR "INT" 4))
(VEXT-REG-PUT profile-key "MIXED" "INT__12abc")
(check "digits up to the first other character" 12 (VEXT-VAR-GETVAR "MIXED" 2))
(VEXT-REG-PUT profile-key "PLAIN" "no prefix")
(check "a text without a prefix is absent" nil (VEXT-VAR-GETVAR "PLAIN" 2))

;; A text too long to be read back is not written to a profile store at all.
(setq long "")
(repeat 4091 (setq long (strcat long "x")))
(check "4090 characters and the prefix: kept" T (VEXT-VAR-SETVAR "LONG" (substr long 1 4090) 6))
(check "read back whole" 4090 (strlen (VEXT-VAR-GETVAR "LONG" 2)))
(check "one more: the profile stores refuse it" nil (VEXT-VAR-SETVAR "LONG" long 6))
(check "the old value stays" 4090 (strlen (VEXT-VAR-GETVAR "LONG" 2)))
(check "the drawing store takes it" T (VEXT-VAR-SETVAR "LONG" long 1))

;; Bad argument lists print their message and fail the call; nothing is written.
(foreach bad '(("TOL" 8) ("TOL" -1) ("TOL" 1.0) (5) ())
  (check-prints (strcat "GETVAR " (vl-prin1-to-string bad)) "VEXT-VAR-GETVAR: bad arguments"
                'VEXT-VAR-GETVAR bad)
  (check-fails (strcat "GETVAR fails " (vl-prin1-to-string bad)) 'VEXT-VAR-GETVAR bad))
(foreach bad '(("NEW1" 5) ("NEW1" (1 2 3 4) 7) ("NEW1" 5 8) ("NEW1" 5 "7") ("NEW1" nil 7))
  (check-prints (strcat "SETVAR " (vl-prin1-to-string bad)) "VEXT-VAR-SETVAR: bad arguments"
                'VEXT-VAR-SETVAR bad))
(check "nothing written by a bad call" nil (VEXT-VAR-GETVAR "NEW1"))
(check "flags 0 write nothing" nil (VEXT-VAR-SETVAR "NEW2" 1 0))
(check "and nothing is there" nil (VEXT-VAR-GETVAR "NEW2"))
(check "further arguments are ignored" 5 (VEXT-VAR-GETVAR "TOL" 2 "extra"))

;; Every object the module opens is closed again, on the ways out that fail too: an entry
;; "ZRV_VARIABLES" that is no dictionary is never replaced, and a variable's entry that is no
;; record reads as absent; the dictionaries can be changed right after (they are not left open).
(ovhost:doc-open "Odd.pln")
(defun odd (text) (ovhost:doc-eval "Odd.pln" text))
(odd "(dictadd (namedobjdict) \"ZRV_VARIABLES\" (entmakex '((0 . \"XRECORD\") (1 . \"mine\"))))")
(check "no dictionary: the write fails" nil (odd "(VEXT-VAR-SETVAR \"A\" 1 1)"))
(check "and reads nothing" nil (odd "(VEXT-VAR-GETVAR \"A\" 1)"))
(check "the entry stays as it was" "mine"
       (odd "(cdr (assoc 1 (dictsearch (namedobjdict) \"ZRV_VARIABLES\")))"))
(check-true "the named-objects dictionary was closed"
            (odd "(dictadd (namedobjdict) \"AFTER\" (entmakex '((0 . \"DICTIONARY\"))))"))
(odd "(dictremove (namedobjdict) \"ZRV_VARIABLES\")")
(check "a new dictionary is made" T (odd "(VEXT-VAR-SETVAR \"A\" 1 1)"))
(odd "(setq vars (cdr (assoc -1 (dictsearch (namedobjdict) \"ZRV_VARIABLES\"))))")
(odd "(dictadd vars \"SUB\" (entmakex '((0 . \"DICTIONARY\"))))")
(check "an entry that is no record reads as absent" nil (odd "(VEXT-VAR-GETVAR \"SUB\" 1)"))
(check-true "its dictionary was closed"
            (odd "(dictadd (cdr (assoc -1 (dictsearch vars \"SUB\"))) \"X\" (entmakex '((0 . \"XRECORD\"))))"))
(check-true "and ZRV_VARIABLES too" (odd "(dictadd vars \"B\" (entmakex '((0 . \"XRECORD\"))))"))

;; The drawing store survives save, close and open, and is in the file for other programs.
(ovhost:doc-open "Work.pln")
(ovhost:doc-eval "Work.pln" "(VEXT-VAR-SETVAR \"SCALE\" 0.125 1)")
(ovhost:doc-eval "Work.pln" (strcat "(command \"SAVEAS\" " (vl-prin1-to-string (strcat dir "/work")) ")"))
(ovhost:doc-close "work.pln")
(command "OPEN" (strcat dir "/work.pln"))
(check "after save, close and open" 0.125 (ovhost:doc-eval "work.pln" "(VEXT-VAR-GETVAR \"SCALE\" 1)"))
(check "in the file" 0
       (VEXT-SYS-SPAWN 1 "/usr/bin/python3" "-c"
         (strcat "import json,sys; d=json.load(open(sys.argv[1])); "
                 "r=d['objects']['entries']['ZRV_VARIABLES']['entries']['SCALE']; "
                 "sys.exit(0 if r['type']=='XRECORD' and r['items']==[[40, 0.125]] else 1)")
         (strcat dir "/work.pln")))

(drawing:check-valid "saved drawings validate")
(check-done)
