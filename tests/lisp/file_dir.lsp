;;; VEXT-FILE-DIR from a script: the current folder, a tree below a root folder in depth-first
;;; order, attribute masks, dot names, and names with spaces and accents.
(load "lib/check.lsp")

;; The scratch folder in drive form, as the system reports it.
(setq start (VEXT-FILE-CWD))
(setq top (strcat (VEXT-FILE-CHDIR (strcat "Z:" (getenv "OVTEST_TMP"))) "\\tree"))
(VEXT-FILE-CHDIR start)
(defun in (name) (strcat top "\\" name))
(defun touch (name / f) (setq f (open (in name) "w")) (close f) (in name))

(VEXT-FILE-MKDIR top)
(foreach d '("sub" "sub\\deeper" ".dot" "Zed folder") (VEXT-FILE-MKDIR (in d)))
(foreach f '("b.txt" "A.TXT" "notes.log" ".hidden.txt" ".dot\\inside.txt" "sub\\s.txt"
             "sub\\deeper\\d.txt" "Zed folder\\ärger.txt")
  (touch f))
(VEXT-FILE-ATTR (in "b.txt") (+ Vext:READONLY Vext:ARCHIVE))

(setq here (VEXT-FILE-CWD))
(VEXT-FILE-CHDIR top)
(check "the current folder, absolute names, no descent"
       (list (in "A.TXT") (in "b.txt")) (VEXT-FILE-DIR "*.txt"))
(check "folders only" (list (in "sub") (in "Zed folder")) (VEXT-FILE-DIR "*" Vext:DIRECTORY))
(check "read-only and archive" (list (in "b.txt")) (VEXT-FILE-DIR "*.*" 33))
(check "nothing" nil (VEXT-FILE-DIR "*.none"))
(check "a folder as the pattern names it" '("sub\\s.txt") (VEXT-FILE-DIR "sub\\*.txt"))
(VEXT-FILE-CHDIR here)

(check "the tree, depth first, dot names neither listed nor entered"
       (list (in "A.TXT") (in "b.txt") (in "sub\\s.txt") (in "sub\\deeper\\d.txt")
             (in "Zed folder\\ärger.txt"))
       (VEXT-FILE-DIR "*.txt" top))
(check "with a mask of 0" (VEXT-FILE-DIR "*.txt" top) (VEXT-FILE-DIR "*.txt" 0 top))
(check "an absolute pattern searches that folder only"
       (list (in "sub\\s.txt")) (VEXT-FILE-DIR (in "sub\\*.txt")))
(check "a folder matching the pattern is an item" (list (in "sub")) (VEXT-FILE-DIR (in "s*")))

(check-prints "a real mask" "VEXT-FILE-DIR: bad arguments" 'VEXT-FILE-DIR '("*" 1.0))
(check-fails "folder before mask" 'VEXT-FILE-DIR (list "*" top 16))
(check-fails "no pattern" 'VEXT-FILE-DIR '())

(check-done)
