;;; The file functions as a script uses them: attributes with the Vext: constants, copy,
;;; move, remove with wildcards, folders and the current folder, and the errors that
;;; VEXT-SYS-LASTERR reads afterwards.

;; The scratch folder in drive form, as the system reports it.
(setq start (VEXT-FILE-CWD))
(setq top (strcat (VEXT-FILE-CHDIR (strcat "Z:" (getenv "OVHOST_TEST_DIR"))) "\\ops"))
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

(ovhost:check-equal T (VEXT-FILE-MKDIR top) "make the test folder")
(ovhost:check-equal Vext:DIRECTORY (VEXT-FILE-ATTR top) "it exists")
(ovhost:check-equal nil (VEXT-FILE-MKDIR top) "made twice")
(ovhost:check-equal 183 (VEXT-SYS-LASTERR) "already exists")

;; Attributes.
(touch "a.txt" "alpha")
(ovhost:check-equal 128 (VEXT-FILE-ATTR (in "a.txt")) "a new file")
(ovhost:check-equal 33
                    (VEXT-FILE-ATTR (in "a.txt") (+ Vext:READONLY Vext:ARCHIVE))
                    "read-only and archive")
(ovhost:check-equal 128 (VEXT-FILE-ATTR (in "a.txt") Vext:DIRECTORY) "the directory bit is dropped")
(ovhost:check-equal (+ Vext:HIDDEN Vext:SYSTEM) (VEXT-FILE-ATTR (in "a.txt") 6) "hidden")
(VEXT-FILE-ATTR (in "a.txt") 0)
(ovhost:check-equal -1 (VEXT-FILE-ATTR (in "none.txt")) "missing")
(ovhost:check-equal 2 (VEXT-SYS-LASTERR) "file not found")
(ovhost:check-prints "VEXT-FILE-ATTR: bad arguments"
                     (VEXT-FILE-ATTR (in "a.txt") -1)
                     "a negative attribute")
(ovhost:check-error (VEXT-FILE-ATTR (in "a.txt") 1.0) "fails the call")

;; Copy and move.
(touch "b.txt" "beta")
(ovhost:check-equal nil (VEXT-FILE-COPY (in "a.txt") (in "b.txt")) "no overwrite")
(ovhost:check-equal 80 (VEXT-SYS-LASTERR) "file exists")
(ovhost:check-equal nil (VEXT-FILE-COPY (in "a.txt") (in "b.txt") nil) "nil does not overwrite")
(ovhost:check-equal "beta" (first-line "b.txt") "b kept")
(ovhost:check-equal T (VEXT-FILE-COPY (in "a.txt") (in "b.txt") T) "overwrite")
(ovhost:check-equal "alpha" (first-line "b.txt") "b replaced")
(ovhost:check-prints "VEXT-FILE-COPY: bad arguments"
                     (VEXT-FILE-COPY (in "a.txt") (in "b.txt") T T)
                     "four arguments")
(touch "c.txt" "gamma")
(ovhost:check-equal T (VEXT-FILE-MOVE (in "c.txt") (in "b.txt")) "move replaces")
(ovhost:check-equal "gamma" (first-line "b.txt") "b is c now")
(ovhost:check-equal -1 (VEXT-FILE-ATTR (in "c.txt")) "c is gone")
(ovhost:check-equal T (VEXT-FILE-MOVE (in "b.txt") (in "b été.txt")) "move with spaces and accents")
(ovhost:check-equal "gamma" (first-line "b été.txt") "moved there")

;; Remove with wildcards.
(VEXT-FILE-MKDIR (in "rm"))
(foreach n '("rm\\1.tmp" "rm\\2.TMP" "rm\\3.tmp" "rm\\keep.txt") (touch n "x"))
(VEXT-FILE-ATTR (in "rm\\2.TMP") Vext:READONLY)
(VEXT-FILE-ATTR (in "a.txt") 0)
(VEXT-FILE-ATTR (in "none.txt"))
(ovhost:check-equal 0 (VEXT-FILE-REMOVE (in "rm\\*.none")) "no match")
(ovhost:check-equal 2 (VEXT-SYS-LASTERR) "no match records nothing")
(ovhost:check-equal 1 (VEXT-FILE-REMOVE (in "rm\\*.tmp")) "stops at the read-only one")
(ovhost:check-equal 5 (VEXT-SYS-LASTERR) "access denied")
(ovhost:check-equal 2 (VEXT-FILE-REMOVE (in "rm\\*.tmp") T) "with the clear flag")
(ovhost:check-equal 128 (VEXT-FILE-ATTR (in "rm\\keep.txt")) "the others stay")

;; Folders and the current folder.
(setq here (VEXT-FILE-CWD))
(ovhost:check-equal (in "rm") (VEXT-FILE-CHDIR (in "rm")) "chdir answers the folder")
(ovhost:check-equal top (VEXT-FILE-CHDIR "..") "parent by ..")
(ovhost:check-equal top (VEXT-FILE-CWD 1 2) "cwd ignores arguments")
(ovhost:check-equal nil (VEXT-FILE-RMDIR (in "rm")) "not empty")
(ovhost:check-equal 145 (VEXT-SYS-LASTERR) "directory not empty")
(VEXT-FILE-REMOVE (in "rm\\*.txt"))
(ovhost:check-equal T (VEXT-FILE-RMDIR (in "rm")) "empty now")
(ovhost:check-equal nil (VEXT-FILE-CHDIR (in "rm")) "chdir to a missing folder")
(ovhost:check-equal 2 (VEXT-SYS-LASTERR) "not found")
(ovhost:check-prints "VEXT-FILE-CHDIR: bad arguments" (VEXT-FILE-CHDIR "") "an empty folder name")
(ovhost:check-prints "VEXT-FILE-MKDIR: bad arguments" (VEXT-FILE-MKDIR 1) "mkdir of a number")
(ovhost:check-prints "VEXT-FILE-RMDIR: bad arguments" (VEXT-FILE-RMDIR "a" "b") "rmdir of two")
(ovhost:check-prints "VEXT-FILE-MOVE: bad arguments" (VEXT-FILE-MOVE "a") "move of one")
(ovhost:check-prints "VEXT-FILE-REMOVE: bad arguments" (VEXT-FILE-REMOVE "a" T T) "remove of three")
(ovhost:check-equal here (VEXT-FILE-CHDIR here) "back")
