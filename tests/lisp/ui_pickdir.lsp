;;; VEXT-UI-PICKDIR as a script sees it: the shell's folder browser with its prompt, caption
;;; and start folder, the folder chosen, and the ways it ends without one.
(load "lib/desktop.lsp")

(setq tmp (getenv "OVHOST_TEST_DIR"))

;; The drive form of a POSIX path, as the browser answers it.
(defun win-path (p)
  (strcat "Z:" (apply 'strcat (mapcar '(lambda (c) (if (= c 47) "\\" (chr c))) (vl-string->list p)))))

(setq a (strcat tmp "/alpha")
      b (strcat tmp "/beta"))
(VEXT-FILE-MKDIR a)
(VEXT-FILE-MKDIR b)

(defun pick (args answers)
  (foreach x answers (apply 'ovhost:answer x))
  (apply 'VEXT-UI-PICKDIR args))

;; No arguments: an empty prompt, the system's caption, the top of the name space selected;
;; the user walks to a folder and chooses it.
(ovhost:desktop-clear)
(ovhost:check-equal (win-path a) (pick '() (list (list "folder" a))) "a folder chosen")
(setq e (shown-last "folder-browser"))
(ovhost:check-equal "" (cadr e) "an empty prompt")
(ovhost:check-equal "Browse For Folder" (shown-detail e "caption") "the system's caption")
(ovhost:check-equal "Computer" (shown-detail e "start") "it opened at the top")
(ovhost:check-equal "9" (shown-detail e "flags") "only file-system folders")
(ovhost:check-equal (win-path a) (shown-detail e "chosen") "the folder it answered")

;; A start folder is selected when the browser opens: OK chooses it.
(ovhost:check-equal (win-path b) (pick (list "Choose one" b) '((ok))) "the start folder, confirmed")
(setq e (shown-last "folder-browser"))
(ovhost:check-equal "Choose one" (cadr e) "the prompt")
(ovhost:check-equal (win-path b) (shown-detail e "start") "opened on the start folder")
(ovhost:check-equal (win-path b)
                    (pick (list "p" (win-path b)) '((key "Enter")))
                    "a start folder in the drive form")

;; A caption shows in the browser's title bar.
(pick (list "p" b "My caption") '((cancel)))
(ovhost:check-equal "My caption"
                    (shown-detail (shown-last "folder-browser") "caption")
                    "the caption")

;; Cancel, Escape, the close box and an empty queue answer nil.
(foreach answers '(((cancel)) ((key "Escape")) ((close)) ()) 
  (ovhost:check-equal nil
                      (pick (list "p" a) answers)
                      (strcat "no folder: " (vl-prin1-to-string answers))))
(ovhost:check-equal "the answer queue was empty"
                    (shown-detail (shown-last "folder-browser") "cancelled")
                    "an empty queue says so")

;; The top of the name space is no folder: OK cannot be pressed there. A start folder that
;; does not exist leaves the browser at the top.
(ovhost:desktop-clear)
(ovhost:check-equal nil
                    (pick (list "p" (strcat tmp "/missing")) '((ok)))
                    "OK at the top does nothing")
(ovhost:check-equal "Computer"
                    (shown-detail (shown-last "folder-browser") "start")
                    "it started at the top")
(ovhost:check-equal "ok" (cadr (shown-last "answer-refused")) "the refused OK")
(ovhost:check-equal (win-path b)
                    (pick '() (list (list "folder" (strcat tmp "/missing")) (list "folder" b)))
                    "a folder that does not exist is refused")

;; A folder whose path is too long for the 260-character buffer gives nil.
(setq deep tmp)
(repeat 6
  (setq deep (strcat deep "/" (repeat-text "d" 48)))
  (VEXT-FILE-MKDIR deep))
(ovhost:check-equal nil (pick '() (list (list "folder" deep))) "a path too long for the buffer")

;; Bad lists print message 38 and show nothing.
(ovhost:desktop-clear)
(ovhost:check-prints "VEXT-UI-PICKDIR: bad arguments" (VEXT-UI-PICKDIR "p" 5) "pickdir, message 38")
(foreach args '(("p" 5) ("a" "b" "c" "d") (nil) ("a" nil) (1))
  (ovhost:check-error (apply 'VEXT-UI-PICKDIR args) (strcat "pickdir " (vl-prin1-to-string args))))
(ovhost:check-equal nil (ovhost:desktop-shown "folder-browser") "no browser for a bad list")

;; Odd texts in the prompt and caption are shown as given.
(setq odd (strcat (chr 27) "[H" (chr 55296) (repeat-text "x" 100000)))
(pick (list odd a odd) '((cancel)))
(setq e (shown-last "folder-browser"))
(ovhost:check-equal odd (cadr e) "the odd prompt")
(ovhost:check-equal odd (shown-detail e "caption") "the odd caption")
