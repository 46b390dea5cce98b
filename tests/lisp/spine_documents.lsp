;;; Several documents: each gets the functions and constants, closing one (the newest or an
;;; older one) leaves the others working, and unloading the module removes its functions
;;; from every document while loading it again brings them back.
(load "lib/check.lsp")

(check "one document to start" '("Untitled1.pln") (ovhost:doc-list))
(ovhost:doc-open "B.pln")
(ovhost:doc-open "C.pln")
(check "three documents" '("Untitled1.pln" "B.pln" "C.pln") (ovhost:doc-list))
(check "the script still runs in its own document" "Untitled1.pln" (getvar "DRAWINGNAME"))

(foreach d '("B.pln" "C.pln")
  (check (strcat d " has the constants") 7 (ovhost:doc-eval d "Vext:VARALL"))
  (check (strcat d " has DEFBUTTON4") 768 (ovhost:doc-eval d "Vext:DEFBUTTON4"))
  (check (strcat d " has the functions") 1.38 (ovhost:doc-eval d "(VEXT-UTIL-VER)"))
  (check (strcat d " knows its name") d (ovhost:doc-eval d "(getvar \"DRAWINGNAME\")")))

;; Each document has its own environment.
(ovhost:doc-eval "B.pln" "(setq only-in-b 1)")
(check "B's variable" 1 (ovhost:doc-eval "B.pln" "only-in-b"))
(check "not in C" nil (ovhost:doc-eval "C.pln" "only-in-b"))
(check "not here" nil only-in-b)

;; Close the newest document, then an older one; the others keep working.
(ovhost:doc-close "C.pln")
(check "B after closing C" 1.38 (ovhost:doc-eval "B.pln" "(VEXT-UTIL-VER)"))
(check "here after closing C" 1.38 (VEXT-UTIL-VER))
(ovhost:doc-open "D.pln")
(ovhost:doc-close "B.pln")
(check "D after closing B" 1.38 (ovhost:doc-eval "D.pln" "(VEXT-UTIL-VER)"))
(check "here after closing B" 1.38 (VEXT-UTIL-VER))

;; Unload: the functions go from every document; load again: they come back.
(ovhost:module-unload "vextutil.ovx")
(check "unloaded here" nil (type VEXT-UTIL-VER))
(check "unloaded in D" nil (ovhost:doc-eval "D.pln" "(type VEXT-UTIL-VER)"))
(ovhost:module-load "vextutil.ovx")
(check "loaded again here" 1.38 (VEXT-UTIL-VER))
(check "loaded again in D" 1.38 (ovhost:doc-eval "D.pln" "(VEXT-UTIL-VER)"))
(check "module list" '("vextutil.ovx") (ovhost:modules))

(check-done)
