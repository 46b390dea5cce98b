;;; VEXT-UI-MESSAGE and VEXT-UI-PROGRESS as a script sees them: what each message box showed
;;; and which button answered it, and the progress meter through every row of its state table.
(load "lib/desktop.lsp")

(ovhost:check-equal "scripted" (ovhost:desktop-driver) "the tests run the scripted desktop")

;; A Yes/No box with the question icon: everything it showed, and the script gets No.
(ovhost:desktop-clear)
(ovhost:answer "button" "No")
(ovhost:check-equal Vext:IDNO
                    (VEXT-UI-MESSAGE "Go on?" "Job" (+ Vext:YESNO Vext:ICONQUESTION))
                    "Yes/No answered No")
(setq box (shown-last "message-box"))
(ovhost:check-equal "Go on?" (cadr box) "its text")
(ovhost:check-equal "Job" (shown-detail box "caption") "its caption")
(ovhost:check-equal "Yes No" (shown-detail box "buttons") "its buttons")
(ovhost:check-equal "question" (shown-detail box "icon") "its icon")
(ovhost:check-equal "Yes" (shown-detail box "default") "its default")
(ovhost:check-equal "No" (shown-detail box "answer") "the answer")

;; Each button set with an icon and a default button, answered by a button, a key or Enter.
;; Columns: style, answer, result, buttons, default, icon.
(foreach row
  (list
    (list Vext:OK '(ok) 1 "OK" "OK" "")
    (list Vext:OKCANCEL '(cancel) 2 "OK Cancel" "OK" "")
    (list (+ Vext:ABORTRETRYIGNORE Vext:DEFBUTTON2) '(key "Enter") 4 "Abort Retry Ignore" "Retry" "")
    (list (+ Vext:YESNOCANCEL Vext:DEFBUTTON3 Vext:ICONWARNING) '(key "y") 6 "Yes No Cancel"
          "Cancel" "warning")
    (list (+ Vext:RETRYCANCEL Vext:ICONSTOP) '(button "retry") 4 "Retry Cancel" "Retry" "stop")
    (list (+ Vext:YESNO Vext:DEFBUTTON4 Vext:ICONINFORMATION) '(key "Enter") 6 "Yes No" "Yes"
          "information")
    (list 6 '(button "Try Again") 10 "Cancel Try Again Continue" "Cancel" "")
    (list (+ Vext:OKCANCEL 16384) '(button 2) 2 "OK Cancel Help" "OK" ""))
  (apply 'ovhost:answer (cadr row))
  (setq name (strcat "style " (itoa (car row))))
  (ovhost:check-equal (nth 2 row)
                      (VEXT-UI-MESSAGE "text" "caption" (car row))
                      (strcat name ": result"))
  (setq box (shown-last "message-box"))
  (ovhost:check-equal (nth 3 row) (shown-detail box "buttons") (strcat name ": buttons"))
  (ovhost:check-equal (nth 4 row) (shown-detail box "default") (strcat name ": default"))
  (ovhost:check-equal (nth 5 row) (shown-detail box "icon") (strcat name ": icon")))

;; Without a caption the system's own caption shows; without a style it is an OK box.
(ovhost:check-equal Vext:IDOK (VEXT-UI-MESSAGE "Only text") "text alone")
(setq box (shown-last "message-box"))
(ovhost:check-equal "Error" (shown-detail box "caption") "the default caption")
(ovhost:check-equal "the answer queue was empty"
                    (shown-detail box "cancelled")
                    "the empty queue closed it")

;; An empty queue answers as a user who gives up: Cancel where there is one, else No, else Abort.
(foreach row (list (list Vext:OKCANCEL 2) (list Vext:YESNO 7) (list Vext:ABORTRETRYIGNORE 3)
                   (list Vext:YESNOCANCEL 2) (list Vext:RETRYCANCEL 2))
  (ovhost:check-equal (cadr row)
                      (VEXT-UI-MESSAGE "t" "c" (car row))
                      (strcat "given up on style " (itoa (car row)))))

;; Escape does nothing in a Yes/No box: the answer is refused and the next one is taken.
(ovhost:desktop-clear)
(ovhost:answer "cancel")
(ovhost:answer "button" "Yes")
(ovhost:check-equal Vext:IDYES (VEXT-UI-MESSAGE "t" "c" Vext:YESNO) "cancel refused, then Yes")
(ovhost:check-equal "cancel" (cadr (shown-last "answer-refused")) "the refusal is recorded")
(ovhost:check-equal "button Yes"
                    (shown-detail (shown-last "message-box") "answers")
                    "the box took one answer")

;; The Help button asks for help and leaves the box open.
(ovhost:desktop-clear)
(ovhost:answer "button" "Help")
(ovhost:answer "ok")
(ovhost:check-equal Vext:IDOK (VEXT-UI-MESSAGE "t" "Helpful" 16384) "help, then OK")
(ovhost:check-equal '("help" "Helpful" 9) (shown-last "help") "the help request")

;; A style of -1 is every bit set: button set 15 does not exist, so nothing shows and the
;; result is 0. Button set 7 is the first that does not exist.
(ovhost:check-equal 0 (VEXT-UI-MESSAGE "t" "c" -1) "style -1")
(ovhost:check-equal "4294967295"
                    (shown-detail (shown-last "message-box") "style")
                    "style -1 as 32 bits")
(ovhost:check-equal 0 (VEXT-UI-MESSAGE "t" "c" 7) "style 7")
(ovhost:check-equal "no such button set"
                    (shown-detail (shown-last "message-box") "refused")
                    "not shown")

;; Bad argument lists print message 37 and fail the call; no box is shown.
(ovhost:desktop-clear)
(ovhost:check-prints "VEXT-UI-MESSAGE: bad arguments"
                     (VEXT-UI-MESSAGE "t" nil)
                     "message, message 37")
(foreach args '(() (5) ("t" nil) ("t" 5) ("t" "c" 1.0) ("t" "c" nil) ("t" "c" 1 2) ("t" "c" 70000))
  (ovhost:check-error (apply 'VEXT-UI-MESSAGE args) (strcat "message " (vl-prin1-to-string args))))
(ovhost:check-equal 0 (shown-count "message-box") "no box for a bad list")

;; Texts of 100 000 characters, control characters and lone surrogates are shown as given.
(setq odd (strcat "a" (chr 27) "[2J" (chr 0) (chr 7) (chr 55296) "b" (chr 56320) (chr 127)))
(setq long (repeat-text odd 10000))
(ovhost:check-equal 1 (VEXT-UI-MESSAGE long odd) "a long, odd text")
(setq box (shown-last "message-box"))
(ovhost:check-equal (strlen long) (strlen (cadr box)) "the text shown whole")
(ovhost:check-equal odd (shown-detail box "caption") "the caption as given")

;;; VEXT-UI-PROGRESS. The host refuses a meter whose maximum is not above 0.
(ovhost:desktop-clear)
(ovhost:check-equal nil (ovhost:status-bar) "no meter at first")
(ovhost:check-equal T (VEXT-UI-PROGRESS) "no argument starts an unlabelled meter of 100")
(ovhost:check-equal '("" 0 100 0) (ovhost:status-bar) "the meter")
(ovhost:check-equal nil (VEXT-UI-PROGRESS) "no argument again takes it down")
(ovhost:check-equal nil (ovhost:status-bar) "no meter")

(ovhost:check-equal T (VEXT-UI-PROGRESS 40) "a number alone starts a meter of that size")
(ovhost:check-equal '("" 0 40 0) (ovhost:status-bar) "the meter of 40")
(ovhost:check-equal 30 (VEXT-UI-PROGRESS 30) "a number alone moves a running meter")
(ovhost:check-equal '("" 0 40 30) (ovhost:status-bar) "the meter moved")
(ovhost:check-equal T (VEXT-UI-PROGRESS "Copying" 5) "a label restarts it")
(ovhost:check-equal '("Copying" 0 5 0) (ovhost:status-bar) "the new meter")
(ovhost:check-equal T (VEXT-UI-PROGRESS "Next") "a label alone has 100")
(ovhost:check-equal '("Next" 0 100 0) (ovhost:status-bar) "the meter of 100")
(ovhost:check-equal nil (VEXT-UI-PROGRESS) "taken down")
(ovhost:check-equal T (VEXT-UI-PROGRESS "Reading" 8) "a label starts a meter")
(ovhost:check-equal 9 (VEXT-UI-PROGRESS 9) "past the end")
(VEXT-UI-PROGRESS)
(ovhost:check-equal '(("meter-start" "" 100) ("meter-end" "" 0) ("meter-start" "" 40) ("meter-position" "" 30)
         ("meter-end" "" 0) ("meter-start" "Copying" 5) ("meter-end" "" 0) ("meter-start" "Next" 100)
         ("meter-end" "" 0) ("meter-start" "Reading" 8) ("meter-position" "Reading" 9) ("meter-end" "" 0))
                    (mapcar '(lambda (e) (list (car e) (cadr e) (caddr e)))
               (vl-remove-if-not '(lambda (e) (wcmatch (car e) "meter-*")) (ovhost:desktop-shown)))
                    "what the status bar was shown")

;; A meter the host refuses gives nil and leaves no meter running.
(ovhost:check-equal nil (VEXT-UI-PROGRESS 0) "a meter of 0 is refused")
(ovhost:check-equal T (VEXT-UI-PROGRESS) "so no argument starts one")
;; Refused during a restart: the status bar is already restored and the module still counts
;; the meter as running, so a number moves nothing and no argument takes it down.
(ovhost:check-equal nil (VEXT-UI-PROGRESS "bad" -5) "a restart refused")
(ovhost:check-equal nil (ovhost:status-bar) "no meter after it")
(ovhost:check-equal 7 (VEXT-UI-PROGRESS 7) "a number still answers the number")
(ovhost:check-equal nil (VEXT-UI-PROGRESS) "and no argument ends it")
(ovhost:check-equal T (VEXT-UI-PROGRESS 12) "then a number starts one")

;; Bad lists print message 39 and change nothing.
(ovhost:check-prints "VEXT-UI-PROGRESS: bad arguments"
                     (VEXT-UI-PROGRESS 40 "l")
                     "progress, message 39")
(foreach args '((40 "label") (nil) ("a" "b") ("a" 1 2) (1.5) (70000) ("a" nil))
  (ovhost:check-error (apply 'VEXT-UI-PROGRESS args) (strcat "progress " (vl-prin1-to-string args))))
(ovhost:check-equal '("" 0 12 0) (ovhost:status-bar) "the meter is as it was")
(ovhost:check-equal 3 (VEXT-UI-PROGRESS 3) "still running")
(VEXT-UI-PROGRESS)
