;;; The drawing commands through LISP's command function: LINE, CIRCLE and ZOOM take their
;;; inputs from the arguments first, then from the point input (the answer queue), with
;;; keywords, PAUSE, transparent commands and cancels; CMDNAMES names what runs.
(load "lib/desktop.lsp")

(defun ends (e) (list (cdr (assoc 10 (entget e))) (cdr (assoc 11 (entget e)))))
;; The entities added since e (nil: since the start), oldest first, erased ones left out.
(defun added-after (e / out)
  (while (setq e (if e (entnext e) (entnext))) (setq out (cons e out)))
  (reverse out))

;; LINE: one entity per segment; Close ends at the first point.
(setq before (entlast))
(command "LINE" '(0 0) '(4 0) "4,3" "C")
(ovhost:check-equal '(((0.0 0.0 0.0) (4.0 0.0 0.0)) ((4.0 0.0 0.0) (4.0 3.0 0.0)) ((4.0 3.0 0.0) (0.0 0.0 0.0)))
                    (mapcar 'ends (added-after before))
                    "a closed triangle")

;; Undo takes the last segment back, "@" counts from the last point, Enter ends; an argument
;; that is no point is refused and the next one taken; Close needs two segments.
(setq before (entlast))
(ovhost:check-prints "Invalid point."
                     (command "LINE" "1,1" "nowhere" "C" "@2,0" "5,5" "U" "@0,2" "")
                     "a bad point is said")
(ovhost:check-equal '(((1.0 1.0 0.0) (3.0 1.0 0.0)) ((3.0 1.0 0.0) (3.0 3.0 0.0)))
                    (mapcar 'ends (added-after before))
                    "Undo, @ and Enter")

;; PAUSE leaves an input to the user: here the answer queue.
(ovhost:answer "pick" "7,7")
(setq before (entlast))
(command "LINE" pause '(8 7) "")
(ovhost:check-equal '(((7.0 7.0 0.0) (8.0 7.0 0.0)))
                    (mapcar 'ends (added-after before))
                    "PAUSE takes a pick")

;; CIRCLE: a radius, a point on the circle, or the diameter.
(foreach row '((("CIRCLE" (1 1) 2.5) 2.5) (("CIRCLE" (1 1) (4 5)) 5.0)
               (("CIRCLE" (0 0) "D" 3) 1.5))
  (apply 'command (car row))
  (ovhost:check-equal (cadr row) (cdr (assoc 40 (entget (entlast)))) "the circle's radius"))
(ovhost:check-equal '(0.0 0.0 0.0) (cdr (assoc 10 (entget (entlast)))) "its centre")
(setq before (entlast))
(ovhost:check-prints "The value must be positive."
                     (command "CIRCLE" '(0 0) -1 2)
                     "a radius is positive")
(ovhost:check-equal 2.0 (cdr (assoc 40 (entget (entlast)))) "the next argument was taken")

;; ZOOM: a factor, the centre and a height, the extents of everything drawn.
(command "ZOOM" "C" '(5 6) 12)
(ovhost:check-equal '(5.0 6.0 0.0) (getvar "VIEWCTR") "centre")
(ovhost:check-equal 12.0 (getvar "VIEWSIZE") "height")
(command "ZOOM" "3x")
(ovhost:check-equal 4.0 (getvar "VIEWSIZE") "3x")
(command "ZOOM" "")
;; From the circle of radius 5 at (1,1) down to y -4, up to the line at y 7.
(ovhost:check-near '(2.0 1.5 0.0) (getvar "VIEWCTR") 1e-9 "Enter: the extents' centre")
(ovhost:check-near 11.0 (getvar "VIEWSIZE") 1e-9 "and height")

;; A transparent ZOOM inside LINE, from the arguments and from the user (who types it at
;; the prompt for the next point); LINE asks again afterwards.
(setq before (entlast))
(ovhost:answer "type" "'ZOOM")
(ovhost:answer "type" "2x")
(ovhost:answer "pick" "1,0")
(command "LINE" '(0 0) "'ZOOM" "2x" pause "")
(ovhost:check-equal '(((0.0 0.0 0.0) (1.0 0.0 0.0)))
                    (mapcar 'ends (added-after before))
                    "LINE went on after 'ZOOM")
(ovhost:check-near 2.75 (getvar "VIEWSIZE") 1e-9 "both ZOOMs ran")
(ovhost:check-equal 2
                    (length (vl-remove-if-not '(lambda (e) (wcmatch (cadr e) "Next point*"))
                                 (ovhost:desktop-shown "input")))
                    "the prompt was asked again after the user's 'ZOOM")
(ovhost:check-prints "cannot run inside another command"
                     (command "LINE" '(0 0) "'LINE" '(1 1) "")
                     "LINE is not transparent")

;; A cancel from the user cancels the command and the LISP that started it; what LINE drew
;; stays.
(ovhost:answer "key" "Escape")
(setq before (entlast))
(setq r (vl-catch-all-apply 'command (list "LINE" '(0 0) '(2 2) pause)))
(ovhost:check-equal "Function cancelled" (vl-catch-all-error-message r) "cancelled")
(ovhost:check-equal '(((0.0 0.0 0.0) (2.0 2.0 0.0)))
                    (mapcar 'ends (added-after before))
                    "the segment stays")
(ovhost:check-equal "" (getvar "CMDNAMES") "nothing runs afterwards")

(ovhost:check-equal nil (ovhost:answers-pending) "every answer was used")
