;;; Starting programs, waiting for them and ending them, as a script does it: the project's
;;; test program ovtestprog (beside ovhost, where the default search finds it) stands in for
;;; the machine's programs.

(setq tmp (getenv "OVHOST_TEST_DIR"))
(defun scratch (name) (strcat tmp "/" name))

(defun file-lines (path / f line lines)
  (if (setq f (open path "r"))
    (progn
      (while (setq line (read-line f)) (setq lines (cons line lines)))
      (close f)
      (reverse lines))))

;; Waiting for the program: its exit code.
(ovhost:check-equal 0 (VEXT-SYS-SPAWN 1 "ovtestprog" "exit" "0") "exit code 0")
(ovhost:check-equal 3 (VEXT-SYS-SPAWN 1 "ovtestprog" "exit" "3") "exit code 3")
(ovhost:check-equal 255 (VEXT-SYS-SPAWN 3 "ovtestprog.exe" "exit" "255") "exit code 255")
(ovhost:check-equal 7 (VEXT-SYS-SPAWN 1 "sh" "-c" "exit 7") "the .exe rule finds sh")

;; Every argument arrives whole, whatever quotes, backslashes and spaces it holds.
(setq out (scratch "args.txt"))
(ovhost:check-equal 0
                    (VEXT-SYS-SPAWN 1 "ovtestprog" "echo" out "two words" "say \"hi\"" "C:\\dir\\"
                       "" "a\" \"b" "\\\"" "%PATH% & | ;")
                    "echo ran")
(ovhost:check-equal '("two words" "say \"hi\"" "C:\\dir\\" "" "a\" \"b" "\\\"" "%PATH% & | ;")
                    (cdr (file-lines out))
                    "the arguments as given")

;; Without the wait bit: a handle, to wait on with and without a time-out.
(setq h (VEXT-SYS-SPAWN 0 "ovtestprog" "sleep" "400" "4"))
(ovhost:check-true (and (= (type h) 'INT) (> h 0)) "a handle")
(ovhost:check-equal -1 (VEXT-SYS-WAIT h 0) "a time-out of 0 answers at once")
(ovhost:check-equal -1 (VEXT-SYS-WAIT h 20) "a short time-out passes")
(ovhost:check-equal 4 (VEXT-SYS-WAIT h nil) "nil waits until it ends")
(ovhost:check-equal 4 (VEXT-SYS-WAIT h) "the handle stays usable")
(ovhost:check-equal 4 (VEXT-SYS-WAIT h 0) "and with a time-out")
(ovhost:check-equal nil (VEXT-SYS-TERM h) "an ended process cannot be terminated")
(ovhost:check-equal 5 (VEXT-SYS-LASTERR) "access denied")

;; Termination: T, and the exit code is 1.
(setq h (VEXT-SYS-SPAWN 2 "ovtestprog" "sleep" "30000"))
(ovhost:check-equal -1 (VEXT-SYS-WAIT h 0) "still running")
(ovhost:check-equal T (VEXT-SYS-TERM h) "terminated")
(ovhost:check-equal 1 (VEXT-SYS-WAIT h) "its exit code is 1")

;; A program that cannot be found.
(ovhost:check-equal -1 (VEXT-SYS-SPAWN 0 "no-such-program") "not found")
(ovhost:check-equal 2 (VEXT-SYS-LASTERR) "file not found")
(ovhost:check-equal -1 (VEXT-SYS-SPAWN 1 "no-such-program" "x") "not found, waiting")

;; Integers that SPAWN never answered are no handles: -1 is not the host's own process.
(ovhost:check-equal -1 (VEXT-SYS-WAIT -1) "wait -1")
(ovhost:check-equal 6 (VEXT-SYS-LASTERR) "invalid handle")
(ovhost:check-equal nil (VEXT-SYS-TERM -1) "term -1")
(ovhost:check-equal 6 (VEXT-SYS-LASTERR) "invalid handle again")
(ovhost:check-equal -1 (VEXT-SYS-WAIT 1234 0) "wait of an unknown value")

;; Bad argument lists print their message, fail the call and start nothing.
(setq never (scratch "never.txt"))
(ovhost:check-prints "VEXT-SYS-SPAWN: bad arguments" (VEXT-SYS-SPAWN) "spawn, no arguments")
(foreach args (list '(-1 "ovtestprog") '(0 "") '(0) '("ovtestprog") '(0 5)
                    (list 0 "ovtestprog" "echo" never 5) (list 1 "ovtestprog" "echo" never nil))
  (ovhost:check-error (apply 'VEXT-SYS-SPAWN args) (strcat "spawn " (vl-prin1-to-string args))))
(ovhost:check-equal nil (findfile never) "nothing was started")
(ovhost:check-prints "VEXT-SYS-WAIT: bad arguments" (VEXT-SYS-WAIT 1 "x") "wait, message 36")
(foreach args '(() (0) (1.5) ("1") (1 "x") (1 2.0) (1 nil 3))
  (ovhost:check-error (apply 'VEXT-SYS-WAIT args) (strcat "wait " (vl-prin1-to-string args))))
(ovhost:check-prints "VEXT-SYS-TERM: bad arguments" (VEXT-SYS-TERM 0) "term, message 35")
(foreach args '(() (0) (1 1) ("1") (nil))
  (ovhost:check-error (apply 'VEXT-SYS-TERM args) (strcat "term " (vl-prin1-to-string args))))
