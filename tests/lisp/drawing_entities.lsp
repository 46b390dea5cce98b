;;; The drawing as LISP sees it: entities of every kind made, read back, changed and
;;; deleted; model space walked; the named-objects dictionary with dictionaries and
;;; extended records.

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
  (ovhost:check-true (entmake (append (list (cons 0 (car k)) '(8 . "WALLS") '(62 . 3)) (cadr k)))
                     (strcat "entmake " (car k)))
  (setq e (entlast))
  (ovhost:check-equal (car k) (data 0 e) (strcat (car k) " type"))
  (ovhost:check-equal "WALLS" (data 8 e) (strcat (car k) " layer"))
  (ovhost:check-equal 3 (data 62 e) (strcat (car k) " colour"))
  (foreach want (caddr k)
    (ovhost:check-equal (cdr want) (data (car want) e) (strcat (car k) " group " (itoa (car want))))))
(ovhost:check-equal T (wcmatch (data 5 (entlast)) "~*[~0-9A-F]*") "a handle of hex digits")

;; Repeated groups: polyline vertices with their bulges, spline knots and control points.
(entmake '((0 . "POLYLINE") (70 . 1) (10 0 0) (42 . 0.5) (10 1 0) (10 1 1)))
(setq pl (entlast))
(ovhost:check-equal '((0.0 0.0) (1.0 0.0) (1.0 1.0)) (all-of 10 pl) "vertices are 2D")
(ovhost:check-equal '(0.5 0.0 0.0) (all-of 42 pl) "bulges follow their vertex")
(ovhost:check-equal 1 (data 70 pl) "closed")
(ovhost:check-equal '("0" 256) (list (data 8 pl) (data 62 pl)) "default layer and colour")
(entmake '((0 . "SPLINE") (71 . 2) (70 . 4) (40 . 0) (40 . 0) (40 . 0) (40 . 1) (40 . 1) (40 . 1)
           (41 . 1) (41 . 0.5) (41 . 1) (10 0 0 0) (10 1 2 0) (10 2 0 0)))
(setq sp (entlast))
(ovhost:check-equal '(2 6 3 0) (mapcar '(lambda (c) (data c sp)) '(71 72 73 74)) "spline counts")
(ovhost:check-equal '(1.0 0.5 1.0) (all-of 41 sp) "weights")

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
  (ovhost:check-equal nil (entmake bad) (strcat "refused " (vl-prin1-to-string bad))))
(ovhost:check-equal before (entlast) "nothing was added")
(ovhost:check-error (entmake "LINE") "entmake of a non-list")
(ovhost:check-error (entget "LINE") "entget of a non-name")

;; entmod: given groups replace, the rest stays; a vertex replaces all vertices; the type
;; stays; bad data changes nothing.
(setq ln (entnext))
(ovhost:check-true (entmod (list (cons -1 ln) '(11 9 9 9) '(8 . "NEW"))) "entmod")
(ovhost:check-equal '(9.0 9.0 9.0) (data 11 ln) "end changed")
(ovhost:check-equal '(1.0 2.0 0.0) (data 10 ln) "start kept")
(ovhost:check-equal "NEW" (data 8 ln) "layer changed")
(entmod (list (cons -1 pl) '(10 5 5) '(10 6 6)))
(ovhost:check-equal '((5.0 5.0) (6.0 6.0)) (all-of 10 pl) "vertices replaced")
(ovhost:check-equal nil (entmod (list (cons -1 ln) '(0 . "CIRCLE"))) "type cannot change")
(ovhost:check-equal nil (entmod (list (cons -1 ln) '(10 . "x"))) "bad data refused")
(ovhost:check-equal '(1.0 2.0 0.0) (data 10 ln) "unchanged after refusal")

;; entdel deletes and, called again, brings back; entnext and entlast skip deleted ones.
(setq last-one (entlast))
(ovhost:check-equal last-one (entdel last-one) "entdel answers the name")
(ovhost:check-equal nil (entget last-one) "deleted: no data")
(ovhost:check-equal pl (entlast) "entlast skips it")
(setq n (entnext) count 0)
(while n (setq count (1+ count) n (entnext n)))
(ovhost:check-equal 7 count "entnext walks the living")
(entdel last-one)
(ovhost:check-equal last-one (entlast) "brought back")

;; Dictionaries: the named-objects dictionary, a dictionary of records, names without case.
(setq nod (namedobjdict))
(ovhost:check-equal "DICTIONARY" (data 0 nod) "nod type")
(setq vars (entmakex '((0 . "DICTIONARY"))))
(ovhost:check-equal vars (dictadd nod "ZRV_VARIABLES" vars) "dictadd")
(setq rec (entmakex '((0 . "XRECORD") (100 . "marker skipped") (1 . "hello") (40 . 1.5)
                      (70 . 3) (10 1 2 3))))
(ovhost:check-equal rec (dictadd vars "TOL" rec) "record added")
(ovhost:check-equal nil
                    (dictadd vars "tol" (entmakex '((0 . "XRECORD") (1 . "x"))))
                    "second add under the name refused")
(ovhost:check-equal vars (cdr (assoc -1 (dictsearch nod "zrv_variables"))) "found without case")
(ovhost:check-equal '((3 . "TOL") (350 . nil))
                    (subst nil rec (vl-remove-if-not '(lambda (p) (member (car p) '(3 350)))
                                         (dictsearch nod "ZRV_VARIABLES")))
                    "entries listed")
(ovhost:check-equal '((1 . "hello") (40 . 1.5) (70 . 3) (10 1.0 2.0 3.0))
                    (cdddr (dictsearch vars "TOL"))
                    "record items")
(ovhost:check-equal nil
                    (entmakex '((0 . "XRECORD") (360 . "1F")))
                    "a record cannot hold a handle reference")
(ovhost:check-equal rec (dictremove vars "Tol") "dictremove")
(ovhost:check-equal nil (dictsearch vars "TOL") "gone")
(ovhost:check-equal nil (dictremove vars "TOL") "removing again")
