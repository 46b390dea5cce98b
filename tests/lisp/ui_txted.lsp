;;; VEXT-UI-TXTED as a script sees it: the dialog's caption, label and text, what the user
;;; typed within the 2000-character limit, OK, Cancel, F1 and the close box.
(load "lib/check.lsp")
(load "lib/desktop.lsp")

(defun edit (args answers)
  (foreach a answers (apply 'ovhost:answer a))
  (apply 'VEXT-UI-TXTED args))

;; No arguments: an empty box, the template's title, an empty label; OK answers "".
(ovhost:desktop-clear)
(check "OK with nothing typed" "" (edit '() '((ok))))
(setq d (shown-last "dialog"))
(check "template 135" "135" (shown-detail d "template"))
(check "the template's title" "Edit text" (shown-detail d "caption"))
(check "an empty label" "" (shown-detail d "1009"))
(check "an empty box" "" (shown-detail d "1008"))
(check "the typing limit" "2000" (shown-detail d "limit 1008"))
(check "the box has the focus" "1008" (shown-detail d "focus"))
(check "ended by OK" 1 (caddr d))

;; Text, caption and label fill the dialog. The box starts with its text selected, so typing
;; replaces it; End and typing add to it.
(check "typing replaces the text" "bye" (edit '("hello" "Notes" "Your note:") '((type "bye") (ok))))
(setq d (shown-last "dialog"))
(check "the caption" "Notes" (shown-detail d "caption"))
(check "the label" "Your note:" (shown-detail d "1009"))
(check "the text it opened with" "hello" (shown-detail d "1008"))
(check "the answers it took" "type bye; ok" (shown-detail d "answers"))
(check "added at the end" "hello world" (edit '("hello") '((key "End") (type " world") (ok))))
(check "edited inside" "hell" (edit '("hello") '((key "End") (key "Backspace") (key "Backspace")
                                               (type "p") (key "Left") (key "Delete") (type "l")
                                               (key "Enter"))))

;; Cancel, Escape and the close box answer nil, also after the text was changed.
(check "cancel" nil (edit '("x") '((type "changed") (cancel))))
(check "escape" nil (edit '("x") '((key "Escape"))))
(check "the close box" nil (edit '("x") '((close))))
(check "the Cancel button" nil (edit '("x") '((button "Cancel"))))
(check "an empty queue cancels" nil (edit '("x") '()))
(check "and says so" "the answer queue was empty" (shown-detail (shown-last "dialog") "cancelled"))
(check "a button it lacks is refused" nil (edit '("x") '((button "Apply"))))
(check "as recorded" "button Apply" (cadr (shown-last "answer-refused")))

;; F1 in the dialog asks for help that the dialog answers itself: no help opens.
(ovhost:desktop-clear)
(check "F1, then OK" "x" (edit '("x") '((key "F1") (ok))))
(check "no help was opened" nil (ovhost:desktop-shown "help"))

;; The user cannot type beyond 2000 characters; a longer text given to the box shows whole.
(setq t1990 (repeat-text "0123456789" 199))
(check "typing up to the limit" 2000
       (strlen (edit (list t1990) '((key "End") (type "abcdefghijklmnopqrstuvwxyz") (ok)))))
(check "the first ten were typed" (strcat t1990 "abcdefghij")
       (edit (list t1990) '((key "End") (type "abcdefghijklmnop") (ok))))
(setq t2500 (repeat-text "abcde" 500))
(check "a longer text shown whole" t2500 (edit (list t2500) '((ok))))
(check "nothing can be added to it" t2500 (edit (list t2500) '((key "End") (type "x") (ok))))
(check "but it can be shortened" (substr t2500 1 2499)
       (edit (list t2500) '((key "End") (key "Backspace") (ok))))
(check "and replaced by typing" "y" (edit (list t2500) '((type "y") (ok))))

;; A fourth argument is not looked at; a non-text in the first three prints message 41.
(check "a fourth argument is ignored" "a" (edit '("a" "b" "c" 4) '((ok))))
(check "the label of the third" "c" (shown-detail (shown-last "dialog") "1009"))
(ovhost:desktop-clear)
(check-prints "txted, message 41" "VEXT-UI-TXTED: bad arguments" 'VEXT-UI-TXTED '("t" nil))
(foreach args '(("t" nil) (1) ("a" "b" 3) (nil))
  (check-fails (strcat "txted " (vl-prin1-to-string args)) 'VEXT-UI-TXTED args))
(check "no dialog for a bad list" nil (ovhost:desktop-shown "dialog"))

;; Texts of 100 000 characters with control characters and lone surrogates come back as given.
(setq odd (strcat "a" (chr 27) "[31m" (chr 1) (chr 55296) "\t" (chr 57343) (chr 133)))
(setq long (repeat-text odd 9091))
(check "a long, odd text comes back" long (edit (list long odd odd) '((ok))))
(check "its caption as given" odd (shown-detail (shown-last "dialog") "caption"))

(check-done)
