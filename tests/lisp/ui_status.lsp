;;; VEXT-UI-STATUS as a script sees it: one modeless status window, created centred and
;;; hidden by the first call, shown and updated while the script goes on, hidden again, closed
;;; by the user, and gone when the module is unloaded.
(load "lib/desktop.lsp")

(defun status-windows ()
  (vl-remove-if-not '(lambda (w) (= (window-field w "template") 136)) (ovhost:desktop-windows)))

(defun the-window () (car (status-windows)))

;; The first call without arguments makes the window, centred on the screen, and leaves it
;; hidden.
(ovhost:desktop-clear)
(ovhost:check-equal nil (status-windows) "no window before")
(ovhost:check-equal nil (VEXT-UI-STATUS) "the first call")
(ovhost:check-equal 1 (length (status-windows)) "one window")
(setq w (the-window))
(ovhost:check-equal '("#32770" nil)
                    (list (window-field w "class") (window-field w "modal"))
                    "a modeless dialog")
(ovhost:check-equal nil (window-field w "visible") "hidden")
(setq rect (window-field w "rect")
      screen (ovhost:desktop-screen))
(ovhost:check-equal (/ (+ (car screen) (caddr screen)) 2)
                    (/ (+ (car rect) (caddr rect)) 2)
                    "centred across")
(ovhost:check-equal (/ (+ (cadr screen) (cadddr screen)) 2)
                    (/ (+ (cadr rect) (cadddr rect)) 2)
                    "centred down")
(ovhost:check-equal "" (control-text w 1011) "its message control")

;; A message with a caption shows the window; the script goes on while it is up.
(ovhost:check-equal nil (VEXT-UI-STATUS "Reading the files" "Job") "show")
(setq w (the-window))
(ovhost:check-equal T (window-field w "visible") "shown")
(ovhost:check-equal "Job" (window-field w "text") "its caption")
(ovhost:check-equal "Reading the files" (control-text w 1011) "its message")
(setq e (shown-last "window"))
(ovhost:check-equal '("window" "Job") (list (car e) (cadr e)) "the desktop was shown it")
(ovhost:check-equal "shown" (shown-detail e "event") "as shown")
(ovhost:check-equal "Reading the files" (shown-detail e "1011") "with the message")
(ovhost:check-equal 1.38 (VEXT-UTIL-VER) "the script goes on")

;; A message alone changes the text in the same window and keeps the caption.
(VEXT-UI-STATUS "Writing the report")
(ovhost:check-equal 1 (length (status-windows)) "still one window")
(setq w (the-window))
(ovhost:check-equal "Job" (window-field w "text") "the caption stays")
(ovhost:check-equal "Writing the report" (control-text w 1011) "the second message")
(ovhost:check-equal "changed" (shown-detail (shown-last "window") "event") "the change was shown")

;; No argument hides it; caption and message stay in it.
(VEXT-UI-STATUS)
(setq w (the-window))
(ovhost:check-equal nil (window-field w "visible") "hidden again")
(ovhost:check-equal "Writing the report" (control-text w 1011) "the message stays")
(ovhost:check-equal "hidden" (shown-detail (shown-last "window") "event") "the hiding was shown")
(VEXT-UI-STATUS "Back" "Job 2")
(ovhost:check-equal '(T "Job 2" "Back")
                    (list (window-field (the-window) "visible") (window-field (the-window) "text")
             (control-text (the-window) 1011))
                    "shown again")

;; The user closes the shown window between two calls: it is hidden, the object stays, and
;; the next message shows the same window again.
(ovhost:answer "close" "Job 2")
(VEXT-UTIL-VER)
(ovhost:check-equal nil (window-field (the-window) "visible") "closed by the user")
(ovhost:check-equal nil (ovhost:answers-pending) "the answer was taken")
(VEXT-UI-STATUS "Once more")
(ovhost:check-equal T (window-field (the-window) "visible") "shown after the close")
(ovhost:check-equal 1 (length (status-windows)) "the same one window")

;; A close for a window that is not there waits for the dialog it belongs to.
(ovhost:answer "close" "No such window")
(VEXT-UTIL-VER)
(ovhost:check-equal '(("close" "No such window")) (ovhost:answers-pending) "it waits in the queue")
(ovhost:answers-clear)

;; Bad lists print message 40 and change nothing on screen.
(ovhost:desktop-clear)
(ovhost:check-prints "VEXT-UI-STATUS: bad arguments" (VEXT-UI-STATUS nil) "status, message 40")
(foreach args '((nil) ("t" 5) ("t" "c" "x") (5) ("t" nil))
  (ovhost:check-error (apply 'VEXT-UI-STATUS args) (strcat "status " (vl-prin1-to-string args))))
(ovhost:check-equal nil (ovhost:desktop-shown "window") "nothing was shown")
(ovhost:check-equal "Once more" (control-text (the-window) 1011) "the window as it was")

;; Texts of 100 000 characters, control characters and lone surrogates are shown as given.
(setq odd (strcat (chr 27) "]0;title" (chr 7) (chr 55296) (chr 56320) (chr 56320) "\r\n" (chr 155)))
(setq long (repeat-text odd 6000))
(VEXT-UI-STATUS long odd)
(ovhost:check-equal (strlen long) (strlen (control-text (the-window) 1011)) "the long message")
(ovhost:check-equal odd (window-field (the-window) "text") "the odd caption")

;; Unloading the module while the window is shown takes it away; a new module makes a new one.
(ovhost:module-unload "vextutil.ovx")
(ovhost:check-equal nil (status-windows) "gone with the module")
(ovhost:module-load "vextutil.ovx")
(VEXT-UI-STATUS "New")
(ovhost:check-equal '(T "Status" "New")
                    (list (window-field (the-window) "visible") (window-field (the-window) "text")
             (control-text (the-window) 1011))
                    "a new window after loading again")
