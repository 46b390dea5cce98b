;;; The drawing as LISP sees it: entities of every kind made, read back, changed and
;;; deleted; model space walked; the named-objects dictionary with dictionaries and
;;; extended records.
(load "lib/check.lsp")

(defun data (code e) (cdr (assoc code (entget e))))
(defun all-of (code e / out)
  (foreach p (entget e) (if (= (car p) code) (setq out (cons (cdr p) out))))
  (reverse out))

;; Each kind keeps its geometry, layer and colour; defaults where the list is silent.
(setq kinds
  '(("LINE" ((10 1 2) (11 3 4 5)) ((10 1.0 2.0 0.0) (11 3.0 4.0 5.0)))
    ("CIRCLE" ((10 0 0 0) (40 . 2.5)) ((10 0.0 0.0 0.0) (40 . 2.5)))
    ("ARC" ((10 1 1) (40 . 2) (50 . 0.5) (51 . 3)) ((40 . 2.0) (50 . 0.5) (51 . 3.0)))
    ("ELLIPSE" ((10 0 0) (11 4 0 0) (40 . 0.5)) ((11 4.0 0.0 0.0) (40 . 0.5) (41 . 0.0)))
    ("POINT" ((10 7 8 9)) ((10 7.0 8.0 9.0)))
    ("TEXT" ((10 0 0) (40 . 2) (1 . "Hall") (50 . 0.25)) ((1 . "Hall") (7 . "STANDARD") (50 . 0.25)))))
(foreach k kinds
  (check-true (strcat "entmake " (car k))
              (entmake (append (list (cons 0 (car k)) '(8 . "WALLS") '(62 . 3)) (cadr k))))
  (setq e (entlast))
  (check (strcat (car k) " type") (car k) (data 0 e))
  (check (strcat (car k) " layer") "WALLS" (data 8 e))
  (check (strcat (car k) " colour") 3 (data 62 e))
  (foreach want (caddr k)
    (check (strcat (car k) " group " (itoa (car want))) (cdr want) (data (car want) e))))
(check "a handle of hex digits" T (wcmatch (data 5 (entlast)) "~*[~0-9A-F]*"))

;; Repeated groups: polyline vertices with their bulges, spline knots and control points.
(entmake '((0 . "POLYLINE") (70 . 1) (10 0 0) (42 . 0.5) (10 1 0) (10 1 1)))
(setq pl (entlast))
(check "vertices are 2D" '((0.0 0.0) (1.0 0.0) (1.0 1.0)) (all-of 10 pl))
(check "bulges follow their vertex" '(0.5 0.0 0.0) (all-of 42 pl))
(check "closed" 1 (data 70 pl))
(check "default layer and colour" '("0" 256) (list (data 8 pl) (data 62 pl)))
(entmake '((0 . "SPLINE") (71 . 2) (70 . 4) (40 . 0) (40 . 0) (40 . 0) (40 . 1) (40 . 1) (40 . 1)
           (41 . 1) (41 . 0.5) (41 . 1) (10 0 0 0) (10 1 2 0) (10 2 0 0)))
(setq sp (entlast))
(check "spline counts" '(2 6 3 0) (mapcar '(lambda (c) (data c sp)) '(71 72 73 74)))
(check "weights" '(1.0 0.5 1.0) (all-of 41 sp))

;; Bad data makes nothing: nil, and model space is unchanged.
(setq before (entlast))
(foreach bad '(((0 . "CIRCLE") (10 0 0) (40 . -1))
               ((0 . "CIRCLE") (10 0 0))
               ((0 . "LINE") (10 0 0) (11 . "x"))
               ((0 . "LINE") (8 . "") (10 0 0) (11 1 1))
               ((0 . "LINE") (62 . 300) (10 0 0) (11 1 1))
               ((0 . "SPLINE") (71 . 3) (40 . 0) (40 . 1) (10 0 0 0) (10 1 1 1))
               ((0 . "ELLIPSE") (10 0 0) (11 0 0 0) (40 . 0.5))
               ((0 . "HATCH") (10 0 0))
               ((10 0 0))
               (1 2 3))
  (check (strcat "refused " (vl-prin1-to-string bad)) nil (entmake bad)))
(check "nothing was added" before (entlast))
(check-fails "entmake of a non-list" 'entmake '("LINE"))
(check-fails "entget of a non-name" 'entget '("LINE"))

;; entmod: given groups replace, the rest stays; a vertex replaces all vertices; the type
;; stays; bad data changes nothing.
(setq ln (entnext))
(check-true "entmod" (entmod (list (cons -1 ln) '(11 9 9 9) '(8 . "NEW"))))
(check "end changed" '(9.0 9.0 9.0) (data 11 ln))
(check "start kept" '(1.0 2.0 0.0) (data 10 ln))
(check "layer changed" "NEW" (data 8 ln))
(entmod (list (cons -1 pl) '(10 5 5) '(10 6 6)))
(check "vertices replaced" '((5.0 5.0) (6.0 6.0)) (all-of 10 pl))
(check "type cannot change" nil (entmod (list (cons -1 ln) '(0 . "CIRCLE"))))
(check "bad data refused" nil (entmod (list (cons -1 ln) '(10 . "x"))))
(check "unchanged after refusal" '(1.0 2.0 0.0) (data 10 ln))

;; entdel deletes and, called again, brings back; entnext and entlast skip deleted ones.
(setq last-one (entlast))
(check "entdel answers the name" last-one (entdel last-one))
(check "deleted: no data" nil (entget last-one))
(check "entlast skips it" pl (entlast))
(setq n (entnext) count 0)
(while n (setq count (1+ count) n (entnext n)))
(check "entnext walks the living" 7 count)
(entdel last-one)
(check "brought back" last-one (entlast))

;; Dictionaries: the named-objects dictionary, a dictionary of records, names without case.
(setq nod (namedobjdict))
(check "nod type" "DICTIONARY" (data 0 nod))
(setq vars (entmakex '((0 . "DICTIONARY"))))
(check "dictadd" vars (dictadd nod "ZRV_VARIABLES" vars))
(setq rec (entmakex '((0 . "XRECORD") (100 . "marker skipped") (1 . "hello") (40 . 1.5)
                      (70 . 3) (10 1 2 3))))
(check "record added" rec (dictadd vars "TOL" rec))
(check "second add under the name refused" nil
       (dictadd vars "tol" (entmakex '((0 . "XRECORD") (1 . "x")))))
(check "found without case" vars (cdr (assoc -1 (dictsearch nod "zrv_variables"))))
(check "entries listed" '((3 . "TOL") (350 . nil))
       (subst nil rec (vl-remove-if-not '(lambda (p) (member (car p) '(3 350)))
                                         (dictsearch nod "ZRV_VARIABLES"))))
(check "record items" '((1 . "hello") (40 . 1.5) (70 . 3) (10 1.0 2.0 3.0))
       (cdddr (dictsearch vars "TOL")))
(check "a record cannot hold a handle reference" nil
       (entmakex '((0 . "XRECORD") (360 . "1F"))))
(check "dictremove" rec (dictremove vars "Tol"))
(check "gone" nil (dictsearch vars "TOL"))
(check "removing again" nil (dictremove vars "TOL"))

(check-done)
