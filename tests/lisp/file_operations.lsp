;;; The file functions as a script uses them: attributes with the Vext: constants, copy,
;;; move, remove with wildcards, folders and the current folder, and the errors that
;;; VEXT-SYS-LASTERR reads afterwards.
(load "lib/check.lsp")

;; The scratch folder in drive form, as the system reports it.
(setq start (VEXT-FILE-CWD))
(setq top (strcat (VEXT-FILE-CHDIR (strcat "Z:" (getenv "OVTEST_TMP"))) "\\ops"))
(VEXT-FILE-CHDIR start)
(defun in (name) (strcat top "\\" name))
(defun touch (name text / f)
  (setq f (open (in name) "w"))
  (write-line text f)
  (close f)
  (in name))
(defun first-line (name / f line)
  (if (setq f (open (in name) "r"))
    (progn (setq line (read-line f)) (close f) line)))

(check "make the test folder" T (VEXT-FILE-MKDIR top))
(check "it exists" Vext:DIRECTORY (VEXT-FILE-ATTR top))
(check "made twice" nil (VEXT-FILE-MKDIR top))
(check "already exists" 183 (VEXT-SYS-LASTERR))

;; Attributes.
(touch "a.txt" "alpha")
(check "a new file" 128 (VEXT-FILE-ATTR (in "a.txt")))
(check "read-only and archive" 33 (VEXT-FILE-ATTR (in "a.txt") (+ Vext:READONLY Vext:ARCHIVE)))
(check "the directory bit is dropped" 128 (VEXT-FILE-ATTR (in "a.txt") Vext:DIRECTORY))
(check "hidden" (+ Vext:HIDDEN Vext:SYSTEM) (VEXT-FILE-ATTR (in "a.txt") 6))
(VEXT-FILE-ATTR (in "a.txt") 0)
(check "missing" -1 (VEXT-FILE-ATTR (in "none.txt")))
(check "file not found" 2 (VEXT-SYS-LASTERR))
(check-prints "a negative attribute" "VEXT-FILE-ATTR: bad arguments" 'VEXT-FILE-ATTR
              (list (in "a.txt") -1))
(check-fails "fails the call" 'VEXT-FILE-ATTR (list (in "a.txt") 1.0))

;; Copy and move.
(touch "b.txt" "beta")
(check "no overwrite" nil (VEXT-FILE-COPY (in "a.txt") (in "b.txt")))
(check "file exists" 80 (VEXT-SYS-LASTERR))
(check "nil does not overwrite" nil (VEXT-FILE-COPY (in "a.txt") (in "b.txt") nil))
(check "b kept" "beta" (first-line "b.txt"))
(check "overwrite" T (VEXT-FILE-COPY (in "a.txt") (in "b.txt") T))
(check "b replaced" "alpha" (first-line "b.txt"))
(check-prints "four arguments" "VEXT-FILE-COPY: bad arguments" 'VEXT-FILE-COPY
              (list (in "a.txt") (in "b.txt") T T))
(touch "c.txt" "gamma")
(check "move replaces" T (VEXT-FILE-MOVE (in "c.txt") (in "b.txt")))
(check "b is c now" "gamma" (first-line "b.txt"))
(check "c is gone" -1 (VEXT-FILE-ATTR (in "c.txt")))
(check "move with spaces and accents" T (VEXT-FILE-MOVE (in "b.txt") (in "b été.txt")))
(check "moved there" "gamma" (first-line "b été.txt"))

;; Remove with wildcards.
(VEXT-FILE-MKDIR (in "rm"))
(foreach n '("rm\\1.tmp" "rm\\2.TMP" "rm\\3.tmp" "rm\\keep.txt") (touch n "x"))
(VEXT-FILE-ATTR (in "rm\\2.TMP") Vext:READONLY)
(VEXT-FILE-ATTR (in "a.txt") 0)
(VEXT-FILE-ATTR (in "none.txt"))
(check "no match" 0 (VEXT-FILE-REMOVE (in "rm\\*.none")))
(check "no match records nothing" 2 (VEXT-SYS-LASTERR))
(check "stops at the read-only one" 1 (VEXT-FILE-REMOVE (in "rm\\*.tmp")))
(check "access denied" 5 (VEXT-SYS-LASTERR))
(check "with the clear flag" 2 (VEXT-FILE-REMOVE (in "rm\\*.tmp") T))
(check "the others stay" 128 (VEXT-FILE-ATTR (in "rm\\keep.txt")))

;; Folders and the current folder.
(setq here (VEXT-FILE-CWD))
(check "chdir answers the folder" (in "rm") (VEXT-FILE-CHDIR (in "rm")))
(check "parent by .." top (VEXT-FILE-CHDIR ".."))
(check "cwd ignores arguments" top (VEXT-FILE-CWD 1 2))
(check "not empty" nil (VEXT-FILE-RMDIR (in "rm")))
(check "directory not empty" 145 (VEXT-SYS-LASTERR))
(VEXT-FILE-REMOVE (in "rm\\*.txt"))
(check "empty now" T (VEXT-FILE-RMDIR (in "rm")))
(check "chdir to a missing folder" nil (VEXT-FILE-CHDIR (in "rm")))
(check "not found" 2 (VEXT-SYS-LASTERR))
(check-prints "an empty folder name" "VEXT-FILE-CHDIR: bad arguments" 'VEXT-FILE-CHDIR '(""))
(check-prints "mkdir of a number" "VEXT-FILE-MKDIR: bad arguments" 'VEXT-FILE-MKDIR '(1))
(check-prints "rmdir of two" "VEXT-FILE-RMDIR: bad arguments" 'VEXT-FILE-RMDIR '("a" "b"))
(check-prints "move of one" "VEXT-FILE-MOVE: bad arguments" 'VEXT-FILE-MOVE '("a"))
(check-prints "remove of three" "VEXT-FILE-REMOVE: bad arguments" 'VEXT-FILE-REMOVE
              '("a" T T))
(check "back" here (VEXT-FILE-CHDIR here))

(check-done)
