;;; VEXT-UI-STATUS as a script sees it: one modeless status window, created centred and
;;; hidden by the first call, shown and updated while the script goes on, hidden again, closed
;;; by the user, and gone when the module is unloaded.
(load "lib/check.lsp")
(load "lib/desktop.lsp")

(defun status-windows ()
  (vl-remove-if-not '(lambda (w) (= (window-field w "template") 136)) (ovhost:desktop-windows)))

(defun the-window () (car (status-windows)))

;; The first call without arguments makes the window, centred on the screen, and leaves it
;; hidden.
(ovhost:desktop-clear)
(check "no window before" nil (status-windows))
(check "the first call" nil (VEXT-UI-STATUS))
(check "one window" 1 (length (status-windows)))
(setq w (the-window))
(check "a modeless dialog" '("#32770" nil) (list (window-field w "class") (window-field w "modal")))
(check "hidden" nil (window-field w "visible"))
(setq rect (window-field w "rect")
      screen (ovhost:desktop-screen))
(check "centred across" (/ (+ (car screen) (caddr screen)) 2) (/ (+ (car rect) (caddr rect)) 2))
(check "centred down" (/ (+ (cadr screen) (cadddr screen)) 2) (/ (+ (cadr rect) (cadddr rect)) 2))
(check "its message control" "" (control-text w 1011))

;; A message with a caption shows the window; the script goes on while it is up.
(check "show" nil (VEXT-UI-STATUS "Reading the files" "Job"))
(setq w (the-window))
(check "shown" T (window-field w "visible"))
(check "its caption" "Job" (window-field w "text"))
(check "its message" "Reading the files" (control-text w 1011))
(setq e (shown-last "window"))
(check "the desktop was shown it" '("window" "Job") (list (car e) (cadr e)))
(check "as shown" "shown" (shown-detail e "event"))
(check "with the message" "Reading the files" (shown-detail e "1011"))
(check "the script goes on" 1.38 (VEXT-UTIL-VER))

;; A message alone changes the text in the same window and keeps the caption.
(VEXT-UI-STATUS "Writing the report")
(check "still one window" 1 (length (status-windows)))
(setq w (the-window))
(check "the caption stays" "Job" (window-field w "text"))
(check "the second message" "Writing the report" (control-text w 1011))
(check "the change was shown" "changed" (shown-detail (shown-last "window") "event"))

;; No argument hides it; caption and message stay in it.
(VEXT-UI-STATUS)
(setq w (the-window))
(check "hidden again" nil (window-field w "visible"))
(check "the message stays" "Writing the report" (control-text w 1011))
(check "the hiding was shown" "hidden" (shown-detail (shown-last "window") "event"))
(VEXT-UI-STATUS "Back" "Job 2")
(check "shown again" '(T "Job 2" "Back")
       (list (window-field (the-window) "visible") (window-field (the-window) "text")
             (control-text (the-window) 1011)))

;; The user closes the shown window between two calls: it is hidden, the object stays, and
;; the next message shows the same window again.
(ovhost:answer "close" "Job 2")
(VEXT-UTIL-VER)
(check "closed by the user" nil (window-field (the-window) "visible"))
(check "the answer was taken" nil (ovhost:answers-pending))
(VEXT-UI-STATUS "Once more")
(check "shown after the close" T (window-field (the-window) "visible"))
(check "the same one window" 1 (length (status-windows)))

;; A close for a window that is not there waits for the dialog it belongs to.
(ovhost:answer "close" "No such window")
(VEXT-UTIL-VER)
(check "it waits in the queue" '(("close" "No such window")) (ovhost:answers-pending))
(ovhost:answers-clear)

;; Bad lists print message 40 and change nothing on screen.
(ovhost:desktop-clear)
(check-prints "status, message 40" "VEXT-UI-STATUS: bad arguments" 'VEXT-UI-STATUS '(nil))
(foreach args '((nil) ("t" 5) ("t" "c" "x") (5) ("t" nil))
  (check-fails (strcat "status " (vl-prin1-to-string args)) 'VEXT-UI-STATUS args))
(check "nothing was shown" nil (ovhost:desktop-shown "window"))
(check "the window as it was" "Once more" (control-text (the-window) 1011))

;; Texts of 100 000 characters, control characters and lone surrogates are shown as given.
(setq odd (strcat (chr 27) "]0;title" (chr 7) (chr 55296) (chr 56320) (chr 56320) "\r\n" (chr 155)))
(setq long (repeat-text odd 6000))
(VEXT-UI-STATUS long odd)
(check "the long message" (strlen long) (strlen (control-text (the-window) 1011)))
(check "the odd caption" odd (window-field (the-window) "text"))

;; Unloading the module while the window is shown takes it away; a new module makes a new one.
(ovhost:module-unload "vextutil.ovx")
(check "gone with the module" nil (status-windows))
(ovhost:module-load "vextutil.ovx")
(VEXT-UI-STATUS "New")
(check "a new window after loading again" '(T "Status" "New")
       (list (window-field (the-window) "visible") (window-field (the-window) "text")
             (control-text (the-window) 1011)))

(check-done)
