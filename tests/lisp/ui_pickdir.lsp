;;; VEXT-UI-PICKDIR as a script sees it: the shell's folder browser with its prompt, caption
;;; and start folder, the folder chosen, and the ways it ends without one.
(load "lib/check.lsp")
(load "lib/desktop.lsp")

(setq tmp (getenv "OVTEST_TMP"))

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
(check "a folder chosen" (win-path a) (pick '() (list (list "folder" a))))
(setq e (shown-last "folder-browser"))
(check "an empty prompt" "" (cadr e))
(check "the system's caption" "Browse For Folder" (shown-detail e "caption"))
(check "it opened at the top" "Computer" (shown-detail e "start"))
(check "only file-system folders" "9" (shown-detail e "flags"))
(check "the folder it answered" (win-path a) (shown-detail e "chosen"))

;; A start folder is selected when the browser opens: OK chooses it.
(check "the start folder, confirmed" (win-path b) (pick (list "Choose one" b) '((ok))))
(setq e (shown-last "folder-browser"))
(check "the prompt" "Choose one" (cadr e))
(check "opened on the start folder" (win-path b) (shown-detail e "start"))
(check "a start folder in the drive form" (win-path b) (pick (list "p" (win-path b)) '((key "Enter"))))

;; A caption shows in the browser's title bar.
(pick (list "p" b "My caption") '((cancel)))
(check "the caption" "My caption" (shown-detail (shown-last "folder-browser") "caption"))

;; Cancel, Escape, the close box and an empty queue answer nil.
(foreach answers '(((cancel)) ((key "Escape")) ((close)) ()) 
  (check (strcat "no folder: " (vl-prin1-to-string answers)) nil (pick (list "p" a) answers)))
(check "an empty queue says so" "the answer queue was empty"
       (shown-detail (shown-last "folder-browser") "cancelled"))

;; The top of the name space is no folder: OK cannot be pressed there. A start folder that
;; does not exist leaves the browser at the top.
(ovhost:desktop-clear)
(check "OK at the top does nothing" nil (pick (list "p" (strcat tmp "/missing")) '((ok))))
(check "it started at the top" "Computer" (shown-detail (shown-last "folder-browser") "start"))
(check "the refused OK" "ok" (cadr (shown-last "answer-refused")))
(check "a folder that does not exist is refused" (win-path b)
       (pick '() (list (list "folder" (strcat tmp "/missing")) (list "folder" b))))

;; A folder whose path is too long for the 260-character buffer gives nil.
(setq deep tmp)
(repeat 6
  (setq deep (strcat deep "/" (repeat-text "d" 48)))
  (VEXT-FILE-MKDIR deep))
(check "a path too long for the buffer" nil (pick '() (list (list "folder" deep))))

;; Bad lists print message 38 and show nothing.
(ovhost:desktop-clear)
(check-prints "pickdir, message 38" "VEXT-UI-PICKDIR: bad arguments" 'VEXT-UI-PICKDIR '("p" 5))
(foreach args '(("p" 5) ("a" "b" "c" "d") (nil) ("a" nil) (1))
  (check-fails (strcat "pickdir " (vl-prin1-to-string args)) 'VEXT-UI-PICKDIR args))
(check "no browser for a bad list" nil (ovhost:desktop-shown "folder-browser"))

;; Odd texts in the prompt and caption are shown as given.
(setq odd (strcat (chr 27) "[H" (chr 55296) (repeat-text "x" 100000)))
(pick (list odd a odd) '((cancel)))
(setq e (shown-last "folder-browser"))
(check "the odd prompt" odd (cadr e))
(check "the odd caption" odd (shown-detail e "caption"))

(check-done)
