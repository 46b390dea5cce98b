;;; Numbered messages: a bad argument list prints the function's message through the print
;;; format of message 1 and fails the call; VEXT-SYS-LASTERR reads the recorded error.

(ovhost:check-equal 0 (VEXT-SYS-LASTERR) "nothing recorded yet")
(ovhost:check-prints "\nvextutil: VEXT-SYS-LASTERR takes no arguments.\n"
                     (VEXT-SYS-LASTERR 1)
                     "message 32 through message 1")
(ovhost:check-error (VEXT-SYS-LASTERR 1) "a bad argument list fails the call")
(ovhost:check-error (VEXT-SYS-LASTERR nil) "nil is an argument too")
(ovhost:check-equal 0 (VEXT-SYS-LASTERR) "the failed call recorded nothing")

;; The failure is a LISP error that an error handler sees, naming the function.
(setq r (vl-catch-all-apply 'VEXT-SYS-LASTERR '("x")))
(ovhost:check-true (vl-catch-all-error-p r) "caught")
(ovhost:check-true (vl-string-search "VEXT-SYS-LASTERR" (vl-catch-all-error-message r))
                   "the error names the function")

;; A recorded error stays until the next recording, whatever succeeds in between.
(ovhost:check-equal -1 (VEXT-FILE-ATTR "no such file.txt") "a missing file")
(ovhost:check-equal 2 (VEXT-SYS-LASTERR) "records file-not-found")
(VEXT-UTIL-VER)
(VEXT-STR-EQUAL "a" "A")
(VEXT-STR-REPLACE "a" "b" "abc")
(ovhost:check-equal 2 (VEXT-SYS-LASTERR) "still recorded after calls that record nothing")
