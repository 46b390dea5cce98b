;;; VEXT-FILE-DIR from a script: the current folder, a tree below a root folder in depth-first
;;; order, attribute masks, dot names, and names with spaces and accents.

;; The scratch folder in drive form, as the system reports it.
(setq start (VEXT-FILE-CWD))
(setq top (strcat (VEXT-FILE-CHDIR (strcat "Z:" (getenv "OVHOST_TEST_DIR"))) "\\tree"))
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
(ovhost:check-equal (list (in "A.TXT") (in "b.txt"))
                    (VEXT-FILE-DIR "*.txt")
                    "the current folder, absolute names, no descent")
(ovhost:check-equal (list (in "sub") (in "Zed folder"))
                    (VEXT-FILE-DIR "*" Vext:DIRECTORY)
                    "folders only")
(ovhost:check-equal (list (in "b.txt")) (VEXT-FILE-DIR "*.*" 33) "read-only and archive")
(ovhost:check-equal nil (VEXT-FILE-DIR "*.none") "nothing")
(ovhost:check-equal '("sub\\s.txt") (VEXT-FILE-DIR "sub\\*.txt") "a folder as the pattern names it")
(VEXT-FILE-CHDIR here)

(ovhost:check-equal (list (in "A.TXT") (in "b.txt") (in "sub\\s.txt") (in "sub\\deeper\\d.txt")
             (in "Zed folder\\ärger.txt"))
                    (VEXT-FILE-DIR "*.txt" top)
                    "the tree, depth first, dot names neither listed nor entered")
(ovhost:check-equal (VEXT-FILE-DIR "*.txt" top) (VEXT-FILE-DIR "*.txt" 0 top) "with a mask of 0")
(ovhost:check-equal (list (in "sub\\s.txt"))
                    (VEXT-FILE-DIR (in "sub\\*.txt"))
                    "an absolute pattern searches that folder only")
(ovhost:check-equal (list (in "sub"))
                    (VEXT-FILE-DIR (in "s*"))
                    "a folder matching the pattern is an item")

(ovhost:check-prints "VEXT-FILE-DIR: bad arguments" (VEXT-FILE-DIR "*" 1.0) "a real mask")
(ovhost:check-error (VEXT-FILE-DIR "*" top 16) "folder before mask")
(ovhost:check-error (VEXT-FILE-DIR) "no pattern")
