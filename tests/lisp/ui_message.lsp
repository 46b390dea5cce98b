;;; VEXT-UI-MESSAGE and VEXT-UI-PROGRESS as a script sees them: what each message box showed
;;; and which button answered it, and the progress meter through every row of its state table.
(load "lib/check.lsp")
(load "lib/desktop.lsp")

(check "the tests run the scripted desktop" "scripted" (ovhost:desktop-driver))

;; A Yes/No box with the question icon: everything it showed, and the script gets No.
(ovhost:desktop-clear)
(ovhost:answer "button" "No")
(check "Yes/No answered No" Vext:IDNO
       (VEXT-UI-MESSAGE "Go on?" "Job" (+ Vext:YESNO Vext:ICONQUESTION)))
(setq box (shown-last "message-box"))
(check "its text" "Go on?" (cadr box))
(check "its caption" "Job" (shown-detail box "caption"))
(check "its buttons" "Yes No" (shown-detail box "buttons"))
(check "its icon" "question" (shown-detail box "icon"))
(check "its default" "Yes" (shown-detail box "default"))
(check "the answer" "No" (shown-detail box "answer"))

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
  (check (strcat name ": result") (nth 2 row) (VEXT-UI-MESSAGE "text" "caption" (car row)))
  (setq box (shown-last "message-box"))
  (check (strcat name ": buttons") (nth 3 row) (shown-detail box "buttons"))
  (check (strcat name ": default") (nth 4 row) (shown-detail box "default"))
  (check (strcat name ": icon") (nth 5 row) (shown-detail box "icon")))

;; Without a caption the system's own caption shows; without a style it is an OK box.
(check "text alone" Vext:IDOK (VEXT-UI-MESSAGE "Only text"))
(setq box (shown-last "message-box"))
(check "the default caption" "Error" (shown-detail box "caption"))
(check "the empty queue closed it" "the answer queue was empty" (shown-detail box "cancelled"))

;; An empty queue answers as a user who gives up: Cancel where there is one, else No, else Abort.
(foreach row (list (list Vext:OKCANCEL 2) (list Vext:YESNO 7) (list Vext:ABORTRETRYIGNORE 3)
                   (list Vext:YESNOCANCEL 2) (list Vext:RETRYCANCEL 2))
  (check (strcat "given up on style " (itoa (car row))) (cadr row)
         (VEXT-UI-MESSAGE "t" "c" (car row))))

;; Escape does nothing in a Yes/No box: the answer is refused and the next one is taken.
(ovhost:desktop-clear)
(ovhost:answer "cancel")
(ovhost:answer "button" "Yes")
(check "cancel refused, then Yes" Vext:IDYES (VEXT-UI-MESSAGE "t" "c" Vext:YESNO))
(check "the refusal is recorded" "cancel" (cadr (shown-last "answer-refused")))
(check "the box took one answer" "button Yes" (shown-detail (shown-last "message-box") "answers"))

;; The Help button asks for help and leaves the box open.
(ovhost:desktop-clear)
(ovhost:answer "button" "Help")
(ovhost:answer "ok")
(check "help, then OK" Vext:IDOK (VEXT-UI-MESSAGE "t" "Helpful" 16384))
(check "the help request" '("help" "Helpful" 9) (shown-last "help"))

;; A style of -1 is every bit set: button set 15 does not exist, so nothing shows and the
;; result is 0. Button set 7 is the first that does not exist.
(check "style -1" 0 (VEXT-UI-MESSAGE "t" "c" -1))
(check "style -1 as 32 bits" "4294967295" (shown-detail (shown-last "message-box") "style"))
(check "style 7" 0 (VEXT-UI-MESSAGE "t" "c" 7))
(check "not shown" "no such button set" (shown-detail (shown-last "message-box") "refused"))

;; Bad argument lists print message 37 and fail the call; no box is shown.
(ovhost:desktop-clear)
(check-prints "message, message 37" "VEXT-UI-MESSAGE: bad arguments" 'VEXT-UI-MESSAGE '("t" nil))
(foreach args '(() (5) ("t" nil) ("t" 5) ("t" "c" 1.0) ("t" "c" nil) ("t" "c" 1 2) ("t" "c" 70000))
  (check-fails (strcat "message " (vl-prin1-to-string args)) 'VEXT-UI-MESSAGE args))
(check "no box for a bad list" 0 (shown-count "message-box"))

;; Texts of 100 000 characters, control characters and lone surrogates are shown as given.
(setq odd (strcat "a" (chr 27) "[2J" (chr 0) (chr 7) (chr 55296) "b" (chr 56320) (chr 127)))
(setq long (repeat-text odd 10000))
(check "a long, odd text" 1 (VEXT-UI-MESSAGE long odd))
(setq box (shown-last "message-box"))
(check "the text shown whole" (strlen long) (strlen (cadr box)))
(check "the caption as given" odd (shown-detail box "caption"))

;;; VEXT-UI-PROGRESS. The host refuses a meter whose maximum is not above 0.
(ovhost:desktop-clear)
(check "no meter at first" nil (ovhost:status-bar))
(check "no argument starts an unlabelled meter of 100" T (VEXT-UI-PROGRESS))
(check "the meter" '("" 0 100 0) (ovhost:status-bar))
(check "no argument again takes it down" nil (VEXT-UI-PROGRESS))
(check "no meter" nil (ovhost:status-bar))

(check "a number alone starts a meter of that size" T (VEXT-UI-PROGRESS 40))
(check "the meter of 40" '("" 0 40 0) (ovhost:status-bar))
(check "a number alone moves a running meter" 30 (VEXT-UI-PROGRESS 30))
(check "the meter moved" '("" 0 40 30) (ovhost:status-bar))
(check "a label restarts it" T (VEXT-UI-PROGRESS "Copying" 5))
(check "the new meter" '("Copying" 0 5 0) (ovhost:status-bar))
(check "a label alone has 100" T (VEXT-UI-PROGRESS "Next"))
(check "the meter of 100" '("Next" 0 100 0) (ovhost:status-bar))
(check "taken down" nil (VEXT-UI-PROGRESS))
(check "a label starts a meter" T (VEXT-UI-PROGRESS "Reading" 8))
(check "past the end" 9 (VEXT-UI-PROGRESS 9))
(VEXT-UI-PROGRESS)
(check "what the status bar was shown"
       '(("meter-start" "" 100) ("meter-end" "" 0) ("meter-start" "" 40) ("meter-position" "" 30)
         ("meter-end" "" 0) ("meter-start" "Copying" 5) ("meter-end" "" 0) ("meter-start" "Next" 100)
         ("meter-end" "" 0) ("meter-start" "Reading" 8) ("meter-position" "Reading" 9) ("meter-end" "" 0))
       (mapcar '(lambda (e) (list (car e) (cadr e) (caddr e)))
               (vl-remove-if-not '(lambda (e) (wcmatch (car e) "meter-*")) (ovhost:desktop-shown))))

;; A meter the host refuses gives nil and leaves no meter running.
(check "a meter of 0 is refused" nil (VEXT-UI-PROGRESS 0))
(check "so no argument starts one" T (VEXT-UI-PROGRESS))
;; Refused during a restart: the status bar is already restored and the module still counts
;; the meter as running, so a number moves nothing and no argument takes it down.
(check "a restart refused" nil (VEXT-UI-PROGRESS "bad" -5))
(check "no meter after it" nil (ovhost:status-bar))
(check "a number still answers the number" 7 (VEXT-UI-PROGRESS 7))
(check "and no argument ends it" nil (VEXT-UI-PROGRESS))
(check "then a number starts one" T (VEXT-UI-PROGRESS 12))

;; Bad lists print message 39 and change nothing.
(check-prints "progress, message 39" "VEXT-UI-PROGRESS: bad arguments" 'VEXT-UI-PROGRESS '(40 "l"))
(foreach args '((40 "label") (nil) ("a" "b") ("a" 1 2) (1.5) (70000) ("a" nil))
  (check-fails (strcat "progress " (vl-prin1-to-string args)) 'VEXT-UI-PROGRESS args))
(check "the meter is as it was" '("" 0 12 0) (ovhost:status-bar))
(check "still running" 3 (VEXT-UI-PROGRESS 3))
(VEXT-UI-PROGRESS)

(check-done)
