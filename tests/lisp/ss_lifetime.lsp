;;; How long selection sets live: a set goes with the last value that names it, so loops that
;;; make sets keep none, while a set held in a variable, as the previous set, as a module's
;;; argument or by another document's LISP stays and works.
(entmake '((0 . "LINE") (10 0 0) (11 4 0)))
(setq line (entlast))
(entmake '((0 . "CIRCLE") (10 2 2) (40 . 1.0)))

(setq base (ovhost:selection-sets))
(setq kept (ssadd line))  ; held by a variable alone
(ssget "X")               ; held as the previous set alone
(ovhost:check-equal (+ base 2) (ovhost:selection-sets) "a set in a variable and the previous set")

;; A hundred thousand sets made and dropped: only the newest previous set stays.
;; (The value of a top-level form lives until the next form's value replaces it, so the loops
;; end with nil.)
(progn (repeat 100000 (ssget "X")) (repeat 1000 (ssadd line)) nil)
(ovhost:check-equal (+ base 2) (ovhost:selection-sets) "loops of ssget and ssadd keep no set")
(ovhost:check-equal line (ssname kept 0) "the set in the variable still works")
(ovhost:check-equal 2 (sslength (ssget "P")) "the previous set still works")
(setq copy kept kept nil)
(ovhost:check-equal 1 (sslength copy) "a copy of the value holds the set")

;; Clearing the previous set frees it unless a value still names it; dropping the last value
;; frees a set.
(VEXT-SS-CLEAR-PREV)
(ovhost:check-equal (+ base 1) (ovhost:selection-sets) "the cleared previous set is freed")
(setq copy nil)
(ovhost:check-equal base (ovhost:selection-sets) "the last value gone, the set is freed")
(setq both (ssget "X"))
(VEXT-SS-CLEAR-PREV)
(ovhost:check-equal 2 (sslength both) "cleared as the previous set, still held by a variable")
(setq both nil)

;; A set that only the call's argument names lives while the module's function runs.
(ovhost:answer "pick" "3,3")
(ovhost:check-equal '(3.0 3.0 0.0)
                    (VEXT-SS-DRAG-MOVE (ssadd line) '(0 0 0) "To point: " T)
                    "a set made for the call")
(ovhost:check-equal base (ovhost:selection-sets) "and freed after it")

;; A set of another document, answered here: it lives while this value names it, and the
;; value outliving its document is harmless.
(ovhost:doc-open "B.pln")
(setq far (ovhost:doc-eval "B.pln" "(ssadd)"))
(ovhost:check-equal 1 (ovhost:doc-eval "B.pln" "(ovhost:selection-sets)") "held from here")
(setq far nil)
(ovhost:check-equal 0 (ovhost:doc-eval "B.pln" "(ovhost:selection-sets)") "freed from here")
(setq far (ovhost:doc-eval "B.pln" "(ssadd)"))
(ovhost:doc-close "B.pln")
(setq far nil)
(ovhost:check-equal base (ovhost:selection-sets) "this document's sets untouched")
