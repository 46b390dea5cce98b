;;; Starting programs, waiting for them and ending them, as a script does it: the project's
;;; test program ovtestprog (beside ovhost, where the default search finds it) stands in for
;;; the machine's programs.
(load "lib/check.lsp")

(setq tmp (getenv "OVTEST_TMP"))
(defun scratch (name) (strcat tmp "/" name))

(defun file-lines (path / f line lines)
  (if (setq f (open path "r"))
    (progn
      (while (setq line (read-line f)) (setq lines (cons line lines)))
      (close f)
      (reverse lines))))

;; Waiting for the program: its exit code.
(check "exit code 0" 0 (VEXT-SYS-SPAWN 1 "ovtestprog" "exit" "0"))
(check "exit code 3" 3 (VEXT-SYS-SPAWN 1 "ovtestprog" "exit" "3"))
(check "exit code 255" 255 (VEXT-SYS-SPAWN 3 "ovtestprog.exe" "exit" "255"))
(check "the .exe rule finds sh" 7 (VEXT-SYS-SPAWN 1 "sh" "-c" "exit 7"))

;; Every argument arrives whole, whatever quotes, backslashes and spaces it holds.
(setq out (scratch "args.txt"))
(check "echo ran" 0
       (VEXT-SYS-SPAWN 1 "ovtestprog" "echo" out "two words" "say \"hi\"" "C:\\dir\\"
                       "" "a\" \"b" "\\\"" "%PATH% & | ;"))
(check "the arguments as given"
       '("two words" "say \"hi\"" "C:\\dir\\" "" "a\" \"b" "\\\"" "%PATH% & | ;")
       (cdr (file-lines out)))

;; Without the wait bit: a handle, to wait on with and without a time-out.
(setq h (VEXT-SYS-SPAWN 0 "ovtestprog" "sleep" "400" "4"))
(check-true "a handle" (and (= (type h) 'INT) (> h 0)))
(check "a time-out of 0 answers at once" -1 (VEXT-SYS-WAIT h 0))
(check "a short time-out passes" -1 (VEXT-SYS-WAIT h 20))
(check "nil waits until it ends" 4 (VEXT-SYS-WAIT h nil))
(check "the handle stays usable" 4 (VEXT-SYS-WAIT h))
(check "and with a time-out" 4 (VEXT-SYS-WAIT h 0))
(check "an ended process cannot be terminated" nil (VEXT-SYS-TERM h))
(check "access denied" 5 (VEXT-SYS-LASTERR))

;; Termination: T, and the exit code is 1.
(setq h (VEXT-SYS-SPAWN 2 "ovtestprog" "sleep" "30000"))
(check "still running" -1 (VEXT-SYS-WAIT h 0))
(check "terminated" T (VEXT-SYS-TERM h))
(check "its exit code is 1" 1 (VEXT-SYS-WAIT h))

;; A program that cannot be found.
(check "not found" -1 (VEXT-SYS-SPAWN 0 "no-such-program"))
(check "file not found" 2 (VEXT-SYS-LASTERR))
(check "not found, waiting" -1 (VEXT-SYS-SPAWN 1 "no-such-program" "x"))

;; Integers that SPAWN never answered are no handles: -1 is not the host's own process.
(check "wait -1" -1 (VEXT-SYS-WAIT -1))
(check "invalid handle" 6 (VEXT-SYS-LASTERR))
(check "term -1" nil (VEXT-SYS-TERM -1))
(check "invalid handle again" 6 (VEXT-SYS-LASTERR))
(check "wait of an unknown value" -1 (VEXT-SYS-WAIT 1234 0))

;; Bad argument lists print their message, fail the call and start nothing.
(setq never (scratch "never.txt"))
(check-prints "spawn, no arguments" "VEXT-SYS-SPAWN: bad arguments" 'VEXT-SYS-SPAWN '())
(foreach args (list '(-1 "ovtestprog") '(0 "") '(0) '("ovtestprog") '(0 5)
                    (list 0 "ovtestprog" "echo" never 5) (list 1 "ovtestprog" "echo" never nil))
  (check-fails (strcat "spawn " (vl-prin1-to-string args)) 'VEXT-SYS-SPAWN args))
(check "nothing was started" nil (findfile never))
(check-prints "wait, message 36" "VEXT-SYS-WAIT: bad arguments" 'VEXT-SYS-WAIT '(1 "x"))
(foreach args '(() (0) (1.5) ("1") (1 "x") (1 2.0) (1 nil 3))
  (check-fails (strcat "wait " (vl-prin1-to-string args)) 'VEXT-SYS-WAIT args))
(check-prints "term, message 35" "VEXT-SYS-TERM: bad arguments" 'VEXT-SYS-TERM '(0))
(foreach args '(() (0) (1 1) ("1") (nil))
  (check-fails (strcat "term " (vl-prin1-to-string args)) 'VEXT-SYS-TERM args))

(check-done)
