;;; Reading what the scripted desktop recorded, for the end-to-end tests of dialogs.
;;;
;;;   (shown-last kind)          the newest entry of that kind, or nil
;;;   (shown-count kind)         how many entries of that kind there are
;;;   (shown-detail entry name)  a detail of an entry, "" when it has none
;;;   (window-of text)           the desktop's window of that title, as an association list
;;;   (window-field w name)      a field of such a window ("text", "visible", "rect", ...)
;;;   (control-text w id)        the text of a window's control
;;;   (repeat-text text n)       text n times over

(defun shown-last (kind / all)
  (if (setq all (ovhost:desktop-shown kind)) (last all)))

(defun shown-count (kind)
  (length (ovhost:desktop-shown kind)))

(defun shown-detail (entry name / pair)
  (if (setq pair (assoc name (nth 3 entry))) (cdr pair) ""))

(defun window-field (w name)
  (cdr (assoc name w)))

(defun window-of (text / found)
  (foreach w (ovhost:desktop-windows)
    (if (= (window-field w "text") text) (setq found w)))
  found)

(defun control-text (w id / found)
  (foreach c (window-field w "controls")
    (if (= (car c) id) (setq found (caddr c))))
  found)

(defun repeat-text (text n / out)
  (setq out "")
  ;; Doubling keeps a text of 100 000 characters quick to build.
  (while (> n 0)
    (if (= (rem n 2) 1) (setq out (strcat out text)))
    (setq text (strcat text text)
          n (/ n 2)))
  out)
