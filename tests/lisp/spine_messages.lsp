;;; Numbered messages: a bad argument list prints the function's message through the print
;;; format of message 1 and fails the call; VEXT-SYS-LASTERR reads the recorded error.
(load "lib/check.lsp")

(check "nothing recorded yet" 0 (VEXT-SYS-LASTERR))
(check-prints "message 32 through message 1"
              "\nvextutil: VEXT-SYS-LASTERR takes no arguments.\n" 'VEXT-SYS-LASTERR '(1))
(check-fails "a bad argument list fails the call" 'VEXT-SYS-LASTERR '(1))
(check-fails "nil is an argument too" 'VEXT-SYS-LASTERR '(nil))
(check "the failed call recorded nothing" 0 (VEXT-SYS-LASTERR))

;; The failure is a LISP error that an error handler sees, naming the function.
(setq r (vl-catch-all-apply 'VEXT-SYS-LASTERR '("x")))
(check-true "caught" (vl-catch-all-error-p r))
(check-true "the error names the function"
            (vl-string-search "VEXT-SYS-LASTERR" (vl-catch-all-error-message r)))

;; A recorded error stays until the next recording, whatever succeeds in between.
(check "a missing file" -1 (VEXT-FILE-ATTR "no such file.txt"))
(check "records file-not-found" 2 (VEXT-SYS-LASTERR))
(VEXT-UTIL-VER)
(VEXT-STR-EQUAL "a" "A")
(VEXT-STR-REPLACE "a" "b" "abc")
(check "still recorded after calls that record nothing" 2 (VEXT-SYS-LASTERR))

(check-done)
