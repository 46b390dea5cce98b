;;; Drawings saved and opened through the host's commands: new names, the round trip of every
;;; kind of data, byte-identical saves, backups, opening files that are no good drawings, and
;;; closing documents with and without unsaved changes.
(load "lib/drawings.lsp")

(setq dir (drawing:folder "files"))
(defun in-dir (name) (strcat dir "/" name))
;; Files that are no drawings live outside the folders whose drawings are validated.
(setq bad-dir (strcat (getenv "OVHOST_TEST_DIR") "/bad"))
(VEXT-FILE-MKDIR bad-dir)
;; Every entity's data without its name; defined in each document that compares.
(setq all-data-source
  "(defun all-data (/ e out)
     (setq e (entnext))
     (while e
       (setq out (cons (vl-remove-if '(lambda (p) (= (car p) -1)) (entget e)) out) e (entnext e)))
     (reverse out))")
(eval (read all-data-source))

;; New drawings are Untitled1.pln, Untitled2.pln, ...; the script stays in its own.
(ovhost:check-equal "Untitled1.pln" (getvar "DRAWINGNAME") "first document")
(command "NEW")
(command "_new")
(ovhost:check-equal '("Untitled1.pln" "Untitled2.pln" "Untitled3.pln")
                    (ovhost:doc-list)
                    "new names")
(ovhost:check-equal "Untitled1.pln" (getvar "DRAWINGNAME") "still here")

;; A drawing of every kind, a header variable, a dictionary of records.
(foreach e '(((0 . "LINE") (8 . "WALLS") (62 . 1) (10 0.1 0.2 0.3) (11 1e20 -2.5 0))
             ((0 . "CIRCLE") (10 5 5) (40 . 0.3333333333333333))
             ((0 . "ARC") (10 0 0) (40 . 2) (50 . 0.25) (51 . 4.5))
             ((0 . "POLYLINE") (70 . 1) (38 . 2.5) (10 0 0) (42 . -0.75) (10 3 0) (10 3 3))
             ((0 . "ELLIPSE") (10 1 1) (11 2 1 0) (40 . 0.25) (41 . 0.5) (42 . 3))
             ((0 . "SPLINE") (71 . 1) (70 . 4) (40 . 0) (40 . 0) (40 . 1) (40 . 1) (41 . 1)
              (41 . 2) (10 0 0 0) (10 4 4 4) (11 2 2 2))
             ((0 . "POINT") (10 -1 -2 -3))
             ((0 . "TEXT") (10 0 0) (40 . 2.5) (1 . "Résumé \"quoted\"\ttab") (7 . "NOTES")))
  (entmake e))
(setvar "LUPREC" 6)
(setvar "USERR1" 0.1)
(setq vars (entmakex '((0 . "DICTIONARY"))))
(dictadd (namedobjdict) "ZRV_VARIABLES" vars)
(dictadd vars "TOL" (entmakex '((0 . "XRECORD") (70 . 5))))
(dictadd vars "NAME" (entmakex '((0 . "XRECORD") (1 . "line one\nline two") (40 . 2.5) (10 1 2 3))))
(setq before (all-data))

;; SAVEAS names the document; ".pln" is added to a name without an extension. The first
;; save makes no backup.
(command "SAVEAS" (in-dir "site"))
(ovhost:check-equal "site.pln" (getvar "DRAWINGNAME") "renamed")
(ovhost:check-equal nil (findfile (in-dir "site.bak")) "no backup at the first save")
(ovhost:check-true (findfile (in-dir "site.pln")) "saved")
;; Saving again without a change: the same bytes, and the old file is the backup.
(command "SAVE")
(ovhost:check-true (findfile (in-dir "site.bak")) "backup kept")
(ovhost:check-equal T (drawing:same-bytes (in-dir "site.pln") (in-dir "site.bak")) "same bytes")

;; The drawing opens in a new document with everything as it was.
(command "SAVEAS" (in-dir "copy.pln"))
(ovhost:check-equal "copy.pln" (getvar "DRAWINGNAME") "takes the new name")
(command "OPEN" (in-dir "site.pln"))
(ovhost:check-equal T (and (member "site.pln" (ovhost:doc-list)) T) "opened")
(ovhost:doc-eval "site.pln" all-data-source)
(ovhost:check-equal before (ovhost:doc-eval "site.pln" "(all-data)") "entities")
(ovhost:check-equal '(6 0.1)
                    (ovhost:doc-eval "site.pln" "(list (getvar \"LUPREC\") (getvar \"USERR1\"))")
                    "header")
(ovhost:check-equal '((1 . "line one\nline two") (40 . 2.5) (10 1.0 2.0 3.0))
                    (ovhost:doc-eval "site.pln"
         "(cdddr (dictsearch (cdr (assoc -1 (dictsearch (namedobjdict) \"ZRV_VARIABLES\"))) \"NAME\"))")
                    "records")
(ovhost:check-prints "is open already" (command "OPEN" (in-dir "site.pln")) "says so")

;; A changed drawing saved over its file: the previous file becomes the backup, replacing the
;; older backup.
(VEXT-FILE-COPY (in-dir "copy.pln") (in-dir "copy-first.pln"))
(command "SAVE")
(entmake '((0 . "POINT") (10 9 9 9)))
(command "SAVE")
(ovhost:check-equal T
                    (drawing:same-file (in-dir "copy.bak") (in-dir "copy-first.pln"))
                    "backup is the previous file")
(ovhost:check-equal nil
                    (drawing:same-file (in-dir "copy.pln") (in-dir "copy.bak"))
                    "new file differs")

;; Files that are no good drawings: a clear message that says where, and nothing changes.
(setq bad
  (list (list "not JSON" "not-json.pln" '("this is text") "not JSON: at line 1, column 2")
        (list "cut short" "cut.pln" '("{\"format\": \"ovhost-drawing\", \"version\": 1," "\"entities\": [")
              "unexpected end of input")
        (list "not a drawing" "array.pln" '("[1, 2, 3]") "not a drawing")
        (list "another format" "other.pln" '("{\"format\": \"other\", \"version\": 1}") "not a drawing")
        (list "later version" "later.pln" '("{\"format\": \"ovhost-drawing\", \"version\": 2}")
              "version 2 of the format")
        (list "wrong type" "type.pln"
              '("{\"format\": \"ovhost-drawing\", \"version\": 1, \"entities\": ["
                "{\"type\": \"CIRCLE\", \"handle\": \"A\", \"center\": [0, 0], \"radius\": \"big\"}]}")
              "entities[0].radius: expected a number")
        (list "duplicate handle" "twice.pln"
              '("{\"format\": \"ovhost-drawing\", \"version\": 1, \"entities\": ["
                "{\"type\": \"POINT\", \"handle\": \"A\", \"position\": [0, 0]},"
                "{\"type\": \"POINT\", \"handle\": \"a\", \"position\": [0, 0]}]}")
              "the handle A is used by two objects")
        (list "a bad record item" "item.pln"
              '("{\"format\": \"ovhost-drawing\", \"version\": 1, \"objects\": {\"type\": \"DICTIONARY\","
                "\"handle\": \"1\", \"entries\": {\"X\": {\"type\": \"XRECORD\", \"handle\": \"2\","
                "\"items\": [[330, \"1F\"]]}}}}")
              "objects.entries.X.items[0]")))
(setq docs (ovhost:doc-list) last-entity (entlast))
(foreach b bad
  (drawing:write (strcat bad-dir "/" (cadr b)) (caddr b))
  (ovhost:check-prints (cadddr b) (command "OPEN" (strcat bad-dir "/" (cadr b))) (car b)))
(ovhost:check-equal docs (ovhost:doc-list) "no document opened")
(ovhost:check-equal last-entity (entlast) "this drawing untouched")
(ovhost:check-prints "copy-none.pln" (command "OPEN" (in-dir "copy-none")) "a missing file")

;; CLOSE: an unchanged drawing closes; one with changes asks, and without an answer stays.
(ovhost:doc-eval "Untitled2.pln" "(command \"CLOSE\")")
(ovhost:check-equal nil (member "Untitled2.pln" (ovhost:doc-list)) "unchanged closes")
(ovhost:doc-eval "Untitled3.pln" "(entmake '((0 . \"POINT\") (10 0 0)))")
(ovhost:check-prints "*Cancel*"
                     (ovhost:doc-eval "Untitled3.pln" "(command \"CLOSE\")")
                     "asks, cancelled")
(ovhost:check-equal T (and (member "Untitled3.pln" (ovhost:doc-list)) T) "still open")
(ovhost:doc-eval "Untitled3.pln"
  (strcat "(command \"CLOSE\" \"Yes\" " (vl-prin1-to-string (in-dir "closed.pln")) ")"))
(ovhost:check-equal '(nil T)
                    (list (member "Untitled3.pln" (ovhost:doc-list)) (and (findfile (in-dir "closed.pln")) T))
                    "saved and closed")
(ovhost:doc-eval "site.pln" "(entmake '((0 . \"POINT\") (10 0 0)))")
(ovhost:doc-eval "site.pln" "(command \"CLOSE\" \"N\")")
(ovhost:check-equal nil (member "site.pln" (ovhost:doc-list)) "discarded")
(ovhost:check-equal nil (command "NOSUCH") "an unknown command")

(drawing:check-valid "every saved drawing validates")
