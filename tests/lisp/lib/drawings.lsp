;;; Helpers for the tests that save drawings: a private folder for the test's files, and the
;;; second opinion of Debian's python3-jsonschema on every drawing saved there.
;;;
;;;   (drawing:folder name)        makes and answers a folder below the test's temporary folder
;;;   (drawing:check-valid name)   validates every *.pln below the test's folders
;;;   (drawing:same-file a b)      T when the two files hold the same lines
;;;   (drawing:same-bytes a b)     T when two files (POSIX paths) hold the same bytes
;;;   (drawing:write path lines)   writes a text file line by line

(setq drawing:root (strcat (getenv "OVHOST_TEST_DIR") "/drawings"))
(VEXT-FILE-MKDIR drawing:root)

(defun drawing:folder (name / path)
  (setq path (strcat drawing:root "/" name))
  (VEXT-FILE-MKDIR path)
  path)

(defun drawing:check-valid (name)
  (ovhost:check-equal 0
                      (VEXT-SYS-SPAWN 1 "/usr/bin/python3"
                                (strcat (getenv "OV_TESTS_DIR") "/tools/check_drawing.py")
                                drawing:root)
                      name))

(defun drawing:same-bytes (a b)
  (= 0 (VEXT-SYS-SPAWN 1 "cmp" "-s" a b)))

(defun drawing:lines (path / f line out)
  (if (setq f (open path "r"))
    (progn
      (while (setq line (read-line f)) (setq out (cons line out)))
      (close f)
      (cons 'file (reverse out)))))

(defun drawing:same-file (a b / la)
  (and (setq la (drawing:lines a)) (equal la (drawing:lines b))))

(defun drawing:write (path lines / f)
  (setq f (open path "w"))
  (foreach l lines (write-line l f))
  (close f)
  path)
