;;; The drawing commands through LISP's command function: LINE, CIRCLE and ZOOM take their
;;; inputs from the arguments first, then from the point input (the answer queue), with
;;; keywords, PAUSE, transparent commands and cancels; CMDNAMES names what runs.
(load "lib/check.lsp")
(load "lib/desktop.lsp")

(defun ends (e) (list (cdr (assoc 10 (entget e))) (cdr (assoc 11 (entget e)))))
;; The entities added since e (nil: since the start), oldest first, erased ones left out.
(defun added-after (e / out)
  (while (setq e (if e (entnext e) (entnext))) (setq out (cons e out)))
  (reverse out))

;; LINE: one entity per segment; Close ends at the first point.
(setq before (entlast))
(command "LINE" '(0 0) '(4 0) "4,3" "C")
(check "a closed triangle"
       '(((0.0 0.0 0.0) (4.0 0.0 0.0)) ((4.0 0.0 0.0) (4.0 3.0 0.0)) ((4.0 3.0 0.0) (0.0 0.0 0.0)))
       (mapcar 'ends (added-after before)))

;; Undo takes the last segment back, "@" counts from the last point, Enter ends; an argument
;; that is no point is refused and the next one taken; Close needs two segments.
(setq before (entlast))
(check-prints "a bad point is said" "Invalid point." 'command
              '("LINE" "1,1" "nowhere" "C" "@2,0" "5,5" "U" "@0,2" ""))
(check "Undo, @ and Enter" '(((1.0 1.0 0.0) (3.0 1.0 0.0)) ((3.0 1.0 0.0) (3.0 3.0 0.0)))
       (mapcar 'ends (added-after before)))

;; PAUSE leaves an input to the user: here the answer queue.
(ovhost:answer "pick" "7,7")
(setq before (entlast))
(command "LINE" pause '(8 7) "")
(check "PAUSE takes a pick" '(((7.0 7.0 0.0) (8.0 7.0 0.0))) (mapcar 'ends (added-after before)))

;; CIRCLE: a radius, a point on the circle, or the diameter.
(foreach row '((("CIRCLE" (1 1) 2.5) 2.5) (("CIRCLE" (1 1) (4 5)) 5.0)
               (("CIRCLE" (0 0) "D" 3) 1.5))
  (apply 'command (car row))
  (check "the circle's radius" (cadr row) (cdr (assoc 40 (entget (entlast))))))
(check "its centre" '(0.0 0.0 0.0) (cdr (assoc 10 (entget (entlast)))))
(setq before (entlast))
(check-prints "a radius is positive" "The value must be positive." 'command
              '("CIRCLE" (0 0) -1 2))
(check "the next argument was taken" 2.0 (cdr (assoc 40 (entget (entlast)))))

;; ZOOM: a factor, the centre and a height, the extents of everything drawn.
(command "ZOOM" "C" '(5 6) 12)
(check "centre" '(5.0 6.0 0.0) (getvar "VIEWCTR"))
(check "height" 12.0 (getvar "VIEWSIZE"))
(command "ZOOM" "3x")
(check "3x" 4.0 (getvar "VIEWSIZE"))
(command "ZOOM" "")
;; From the circle of radius 5 at (1,1) down to y -4, up to the line at y 7.
(check-near "Enter: the extents' centre" '(2.0 1.5 0.0) (getvar "VIEWCTR") 1e-9)
(check-near "and height" 11.0 (getvar "VIEWSIZE") 1e-9)

;; A transparent ZOOM inside LINE, from the arguments and from the user (who types it at
;; the prompt for the next point); LINE asks again afterwards.
(setq before (entlast))
(ovhost:answer "type" "'ZOOM")
(ovhost:answer "type" "2x")
(ovhost:answer "pick" "1,0")
(command "LINE" '(0 0) "'ZOOM" "2x" pause "")
(check "LINE went on after 'ZOOM" '(((0.0 0.0 0.0) (1.0 0.0 0.0))) (mapcar 'ends (added-after before)))
(check-near "both ZOOMs ran" 2.75 (getvar "VIEWSIZE") 1e-9)
(check "the prompt was asked again after the user's 'ZOOM" 2
       (length (vl-remove-if-not '(lambda (e) (wcmatch (cadr e) "Next point*"))
                                 (ovhost:desktop-shown "input"))))
(check-prints "LINE is not transparent" "cannot run inside another command" 'command
              '("LINE" (0 0) "'LINE" (1 1) ""))

;; A cancel from the user cancels the command and the LISP that started it; what LINE drew
;; stays.
(ovhost:answer "key" "Escape")
(setq before (entlast))
(setq r (vl-catch-all-apply 'command (list "LINE" '(0 0) '(2 2) pause)))
(check "cancelled" "Function cancelled" (vl-catch-all-error-message r))
(check "the segment stays" '(((0.0 0.0 0.0) (2.0 2.0 0.0))) (mapcar 'ends (added-after before)))
(check "nothing runs afterwards" "" (getvar "CMDNAMES"))

(check "every answer was used" nil (ovhost:answers-pending))
(check-done)
