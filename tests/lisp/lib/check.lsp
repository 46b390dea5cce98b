;;; Assertions for the end-to-end tests. A check prints a line only when it fails;
;;; (check-done) prints the count and ends the script with an error when any check failed,
;;; or when no check ran at all (a script that stopped checking passes nothing), so that
;;; ovhost exits with status 1.
;;;
;;;   (check name expected actual)          equal, as LISP's equal compares
;;;   (check-near name expected actual eps) numbers or points within eps
;;;   (check-true name value)               any non-nil value
;;;   (check-fails name 'function args)     the call raises an error (a failed call)
;;;   (check-prints name text 'function args)
;;;                                         the call prints text on the command line
;;;   (check-done)

(setq check:failures 0
      check:count 0)

(defun check:fail (name what)
  (setq check:failures (1+ check:failures))
  (princ (strcat "\nFAIL " name ": " what "\n")))

(defun check (name expected actual)
  (setq check:count (1+ check:count))
  (if (not (equal expected actual))
    (check:fail name (strcat "expected " (vl-prin1-to-string expected)
                             ", got " (vl-prin1-to-string actual))))
  actual)

(defun check-near (name expected actual eps)
  (setq check:count (1+ check:count))
  (if (not (equal expected actual eps))
    (check:fail name (strcat "expected " (vl-prin1-to-string expected)
                             " within " (vl-prin1-to-string eps)
                             ", got " (vl-prin1-to-string actual))))
  actual)

(defun check-true (name value)
  (setq check:count (1+ check:count))
  (if (not value) (check:fail name "expected a true value, got nil"))
  value)

(defun check-fails (name fn args / result)
  (setq check:count (1+ check:count))
  (setq result (vl-catch-all-apply fn args))
  (if (not (vl-catch-all-error-p result))
    (check:fail name (strcat "expected the call to fail, got "
                             (vl-prin1-to-string result))))
  result)

(defun check-prints (name text fn args / result printed)
  (setq check:count (1+ check:count))
  (ovhost:output-clear)
  (setq result (vl-catch-all-apply fn args))
  (setq printed (ovhost:output))
  (if (not (vl-string-search text printed))
    (check:fail name (strcat "expected the output to hold " (vl-prin1-to-string text)
                             ", it was " (vl-prin1-to-string printed))))
  result)

(defun check-done ()
  (princ (strcat "\n" (itoa check:count) " checks, " (itoa check:failures) " failed\n"))
  (if (= check:count 0) (princ "FAIL: the script ran no check\n"))
  (if (or (> check:failures 0) (= check:count 0)) (exit))
  (princ))
