;;; Several documents: each gets the functions and constants, closing one (the newest or an
;;; older one) leaves the others working, and unloading the module removes its functions
;;; from every document while loading it again brings them back.

(ovhost:check-equal '("Untitled1.pln") (ovhost:doc-list) "one document to start")
(ovhost:doc-open "B.pln")
(ovhost:doc-open "C.pln")
(ovhost:check-equal '("Untitled1.pln" "B.pln" "C.pln") (ovhost:doc-list) "three documents")
(ovhost:check-equal "Untitled1.pln"
                    (getvar "DRAWINGNAME")
                    "the script still runs in its own document")

(foreach d '("B.pln" "C.pln")
  (ovhost:check-equal 7 (ovhost:doc-eval d "Vext:VARALL") (strcat d " has the constants"))
  (ovhost:check-equal 768 (ovhost:doc-eval d "Vext:DEFBUTTON4") (strcat d " has DEFBUTTON4"))
  (ovhost:check-equal 1.38 (ovhost:doc-eval d "(VEXT-UTIL-VER)") (strcat d " has the functions"))
  (ovhost:check-equal d (ovhost:doc-eval d "(getvar \"DRAWINGNAME\")") (strcat d " knows its name")))

;; Each document has its own environment.
(ovhost:doc-eval "B.pln" "(setq only-in-b 1)")
(ovhost:check-equal 1 (ovhost:doc-eval "B.pln" "only-in-b") "B's variable")
(ovhost:check-equal nil (ovhost:doc-eval "C.pln" "only-in-b") "not in C")
(ovhost:check-equal nil only-in-b "not here")

;; Close the newest document, then an older one; the others keep working.
(ovhost:doc-close "C.pln")
(ovhost:check-equal 1.38 (ovhost:doc-eval "B.pln" "(VEXT-UTIL-VER)") "B after closing C")
(ovhost:check-equal 1.38 (VEXT-UTIL-VER) "here after closing C")
(ovhost:doc-open "D.pln")
(ovhost:doc-close "B.pln")
(ovhost:check-equal 1.38 (ovhost:doc-eval "D.pln" "(VEXT-UTIL-VER)") "D after closing B")
(ovhost:check-equal 1.38 (VEXT-UTIL-VER) "here after closing B")

;; Unload: the functions go from every document; load again: they come back.
(ovhost:module-unload "vextutil.ovx")
(ovhost:check-equal nil (type VEXT-UTIL-VER) "unloaded here")
(ovhost:check-equal nil (ovhost:doc-eval "D.pln" "(type VEXT-UTIL-VER)") "unloaded in D")
(ovhost:module-load "vextutil.ovx")
(ovhost:check-equal 1.38 (VEXT-UTIL-VER) "loaded again here")
(ovhost:check-equal 1.38 (ovhost:doc-eval "D.pln" "(VEXT-UTIL-VER)") "loaded again in D")
(ovhost:check-equal '("vextutil.ovx") (ovhost:modules) "module list")
