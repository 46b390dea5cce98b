;;; Several documents: each gets the functions and constants, closing one (the newest or an
;;; older one) leaves the others working, and unloading the module removes its functions
;;; from every document while loading it again brings them back.
(load "lib/check.lsp")

(check "one document to start" '("Drawing1.dwg") (ovhost:doc-list))
(ovhost:doc-open "B.dwg")
(ovhost:doc-open "C.dwg")
(check "three documents" '("Drawing1.dwg" "B.dwg" "C.dwg") (ovhost:doc-list))
(check "the script still runs in its own document" "Drawing1.dwg" (getvar "DWGNAME"))

(foreach d '("B.dwg" "C.dwg")
  (check (strcat d " has the constants") 7 (ovhost:doc-eval d "Vext:VARALL"))
  (check (strcat d " has DEFBUTTON4") 768 (ovhost:doc-eval d "Vext:DEFBUTTON4"))
  (check (strcat d " has the functions") 1.38 (ovhost:doc-eval d "(VEXT-UTIL-VER)"))
  (check (strcat d " knows its name") d (ovhost:doc-eval d "(getvar \"DWGNAME\")")))

;; Each document has its own environment.
(ovhost:doc-eval "B.dwg" "(setq only-in-b 1)")
(check "B's variable" 1 (ovhost:doc-eval "B.dwg" "only-in-b"))
(check "not in C" nil (ovhost:doc-eval "C.dwg" "only-in-b"))
(check "not here" nil only-in-b)

;; Close the newest document, then an older one; the others keep working.
(ovhost:doc-close "C.dwg")
(check "B after closing C" 1.38 (ovhost:doc-eval "B.dwg" "(VEXT-UTIL-VER)"))
(check "here after closing C" 1.38 (VEXT-UTIL-VER))
(ovhost:doc-open "D.dwg")
(ovhost:doc-close "B.dwg")
(check "D after closing B" 1.38 (ovhost:doc-eval "D.dwg" "(VEXT-UTIL-VER)"))
(check "here after closing B" 1.38 (VEXT-UTIL-VER))

;; Unload: the functions go from every document; load again: they come back.
(ovhost:module-unload "vextutil.ovx")
(check "unloaded here" nil (type VEXT-UTIL-VER))
(check "unloaded in D" nil (ovhost:doc-eval "D.dwg" "(type VEXT-UTIL-VER)"))
(ovhost:module-load "vextutil.ovx")
(check "loaded again here" 1.38 (VEXT-UTIL-VER))
(check "loaded again in D" 1.38 (ovhost:doc-eval "D.dwg" "(VEXT-UTIL-VER)"))
(check "module list" '("vextutil.ovx") (ovhost:modules))

(check-done)
