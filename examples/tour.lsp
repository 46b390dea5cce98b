;;; A short tour of vextutil: run it with  scripts/run examples/tour.lsp
;;; Each section prints what the module's functions answer.

(princ (strcat "\nvextutil " (rtos (VEXT-UTIL-VER) 2 2) " in " (getvar "DWGNAME")))

;; Constants the module defines in every document, for its functions' arguments.
(princ (strcat "\nVext:READONLY " (itoa Vext:READONLY)
               ", Vext:YESNO " (itoa Vext:YESNO)
               ", Vext:VARALL " (itoa Vext:VARALL)))

;; A bad argument list prints the function's numbered message and fails the call; the
;; script catches it here.
(setq r (vl-catch-all-apply 'VEXT-SYS-LASTERR '(1)))
(princ (strcat "\ncaught: " (vl-catch-all-error-message r)))

(princ "\n")
(princ)
