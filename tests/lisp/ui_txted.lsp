;;; VEXT-UI-TXTED as a script sees it: the dialog's caption, label and text, what the user
;;; typed within the 2000-character limit, OK, Cancel, F1 and the close box.
(load "lib/desktop.lsp")

(defun edit (args answers)
  (foreach a answers (apply 'ovhost:answer a))
  (apply 'VEXT-UI-TXTED args))

;; No arguments: an empty box, the template's title, an empty label; OK answers "".
(ovhost:desktop-clear)
(ovhost:check-equal "" (edit '() '((ok))) "OK with nothing typed")
(setq d (shown-last "dialog"))
(ovhost:check-equal "135" (shown-detail d "template") "template 135")
(ovhost:check-equal "Edit text" (shown-detail d "caption") "the template's title")
(ovhost:check-equal "" (shown-detail d "1009") "an empty label")
(ovhost:check-equal "" (shown-detail d "1008") "an empty box")
(ovhost:check-equal "2000" (shown-detail d "limit 1008") "the typing limit")
(ovhost:check-equal "1008" (shown-detail d "focus") "the box has the focus")
(ovhost:check-equal 1 (caddr d) "ended by OK")

;; Text, caption and label fill the dialog. The box starts with its text selected, so typing
;; replaces it; End and typing add to it.
(ovhost:check-equal "bye"
                    (edit '("hello" "Notes" "Your note:") '((type "bye") (ok)))
                    "typing replaces the text")
(setq d (shown-last "dialog"))
(ovhost:check-equal "Notes" (shown-detail d "caption") "the caption")
(ovhost:check-equal "Your note:" (shown-detail d "1009") "the label")
(ovhost:check-equal "hello" (shown-detail d "1008") "the text it opened with")
(ovhost:check-equal "type bye; ok" (shown-detail d "answers") "the answers it took")
(ovhost:check-equal "hello world"
                    (edit '("hello") '((key "End") (type " world") (ok)))
                    "added at the end")
(ovhost:check-equal "hell"
                    (edit '("hello") '((key "End") (key "Backspace") (key "Backspace")
                                               (type "p") (key "Left") (key "Delete") (type "l")
                                               (key "Enter")))
                    "edited inside")

;; Cancel, Escape and the close box answer nil, also after the text was changed.
(ovhost:check-equal nil (edit '("x") '((type "changed") (cancel))) "cancel")
(ovhost:check-equal nil (edit '("x") '((key "Escape"))) "escape")
(ovhost:check-equal nil (edit '("x") '((close))) "the close box")
(ovhost:check-equal nil (edit '("x") '((button "Cancel"))) "the Cancel button")
(ovhost:check-equal nil (edit '("x") '()) "an empty queue cancels")
(ovhost:check-equal "the answer queue was empty"
                    (shown-detail (shown-last "dialog") "cancelled")
                    "and says so")
(ovhost:check-equal nil (edit '("x") '((button "Apply"))) "a button it lacks is refused")
(ovhost:check-equal "button Apply" (cadr (shown-last "answer-refused")) "as recorded")

;; F1 in the dialog asks for help that the dialog answers itself: no help opens.
(ovhost:desktop-clear)
(ovhost:check-equal "x" (edit '("x") '((key "F1") (ok))) "F1, then OK")
(ovhost:check-equal nil (ovhost:desktop-shown "help") "no help was opened")

;; The user cannot type beyond 2000 characters; a longer text given to the box shows whole.
(setq t1990 (repeat-text "0123456789" 199))
(ovhost:check-equal 2000
                    (strlen (edit (list t1990) '((key "End") (type "abcdefghijklmnopqrstuvwxyz") (ok))))
                    "typing up to the limit")
(ovhost:check-equal (strcat t1990 "abcdefghij")
                    (edit (list t1990) '((key "End") (type "abcdefghijklmnop") (ok)))
                    "the first ten were typed")
(setq t2500 (repeat-text "abcde" 500))
(ovhost:check-equal t2500 (edit (list t2500) '((ok))) "a longer text shown whole")
(ovhost:check-equal t2500
                    (edit (list t2500) '((key "End") (type "x") (ok)))
                    "nothing can be added to it")
(ovhost:check-equal (substr t2500 1 2499)
                    (edit (list t2500) '((key "End") (key "Backspace") (ok)))
                    "but it can be shortened")
(ovhost:check-equal "y" (edit (list t2500) '((type "y") (ok))) "and replaced by typing")

;; A fourth argument is not looked at; a non-text in the first three prints message 41.
(ovhost:check-equal "a" (edit '("a" "b" "c" 4) '((ok))) "a fourth argument is ignored")
(ovhost:check-equal "c" (shown-detail (shown-last "dialog") "1009") "the label of the third")
(ovhost:desktop-clear)
(ovhost:check-prints "VEXT-UI-TXTED: bad arguments" (VEXT-UI-TXTED "t" nil) "txted, message 41")
(foreach args '(("t" nil) (1) ("a" "b" 3) (nil))
  (ovhost:check-error (apply 'VEXT-UI-TXTED args) (strcat "txted " (vl-prin1-to-string args))))
(ovhost:check-equal nil (ovhost:desktop-shown "dialog") "no dialog for a bad list")

;; Texts of 100 000 characters with control characters and lone surrogates come back as given.
(setq odd (strcat "a" (chr 27) "[31m" (chr 1) (chr 55296) "\t" (chr 57343) (chr 133)))
(setq long (repeat-text odd 9091))
(ovhost:check-equal long (edit (list long odd odd) '((ok))) "a long, odd text comes back")
(ovhost:check-equal odd (shown-detail (shown-last "dialog") "caption") "its caption as given")
