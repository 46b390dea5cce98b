;;; Selection sets and the drag as a script meets them: ssget with "X", a filter and "P",
;;; the set functions, and the three drags answered from the scripted desktop's queue, with
;;; what the desktop was shown.
(load "lib/check.lsp")
(load "lib/desktop.lsp")

(entmake '((0 . "LINE") (8 . "WALLS") (10 0 0) (11 4 0)))
(setq wall (entlast))
(entmake '((0 . "CIRCLE") (8 . "WALLS") (62 . 1) (10 2 2) (40 . 1.0)))
(setq ring (entlast))
(entmake '((0 . "CIRCLE") (8 . "DOORS") (10 9 9) (40 . 0.5)))
(setq door (entlast))
(entmake '((0 . "TEXT") (8 . "NOTES") (10 0 5) (40 . 1.0) (1 . "Hall")))

;; ssget: every entity, a filter on type, layer (wildcards, any case) and colour.
(check "every entity" 4 (sslength (ssget "X")))
(check "circles" 2 (sslength (ssget "X" '((0 . "CIRCLE")))))
(check "circles on walls" (list ring) (list (ssname (ssget "X" '((0 . "circle") (8 . "W*"))) 0)))
(check "by colour" 1 (sslength (ssget "X" '((62 . 1)))))
(check "layers a or b" 3 (sslength (ssget "X" '((8 . "WALLS,DOORS")))))
(check "nothing matches: nil" nil (ssget "X" '((8 . "ROOF"))))
(check-fails "a filter code it cannot test" 'ssget '("X" ((10 0 0 0))))
(check-fails "a mode it does not have" 'ssget '("W"))
;; The previous set is the last one ssget made; a deleted member drops out of it.
(ssget "X" '((8 . "WALLS")))
(entdel ring)
(check "previous, without the deleted" (list wall nil) (list (ssname (ssget "P") 0) (ssname (ssget "P") 1)))
(entdel ring)
(VEXT-SS-CLEAR-PREV)
(check "cleared" nil (ssget "P"))

;; The set functions.
(setq s (ssadd wall))
(check "ssadd returns the set" s (ssadd door s))
(ssadd door s)
(check "no member twice" 2 (sslength s))
(check "ssmemb" door (ssmemb door s))
(check "ssdel" s (ssdel door s))
(check "ssdel of a non-member" nil (ssdel door s))
(check "ssmemb after ssdel" nil (ssmemb door s))
(check "ssname past the end" nil (ssname s 1))
(check "ssname by a real" wall (ssname s 0.0))
(check "an empty set" 0 (sslength (ssadd)))
(check-fails "sslength of a non-set" 'sslength '(5))

;; The drags, answered from the queue: cursor moves, then a pick, a keyword, a value.
(setq ss (ssget "X" '((8 . "WALLS"))))
(ovhost:desktop-clear)
(ovhost:answer "cursor" "1,1")
(ovhost:answer "cursor" "2,3")
(ovhost:answer "pick" "3,3")
(check "move: the picked point" '(3.0 3.0 0.0) (VEXT-SS-DRAG-MOVE ss '(0 0 0) "To point: " T))
(check "a frame for each cursor position and the pick" 3 (shown-count "drag-frame"))
(check "each frame's rubber band" 3 (shown-count "vector"))
(check "the frame's matrix" "1 0 0 2; 0 1 0 3; 0 0 1 0; 0 0 0 1"
       (cadr (nth 1 (ovhost:desktop-shown "drag-frame"))))
;; The set moved by (2,3): the line from (2,3) to (6,3), the circle round (4,5).
(check "the set as shown" "2,3,0 6,6,0" (shown-detail (nth 1 (ovhost:desktop-shown "drag-frame")) "set-extents"))
(check "the screen is redrawn at the end" "redraw" (car (last (ovhost:desktop-shown))))
(ovhost:answer "keyword" "Copy")
(check "rotate: a keyword" "Copy" (VEXT-SS-DRAG-ROTATE ss '(0 0 0)))
(ovhost:answer "type" "2.5")
(check "scale: a typed value" 2.5 (VEXT-SS-DRAG-SCALE ss '(0 0 0)))
(ovhost:answer "pick" "0,3")
(check-near "rotate: the angle to the pick" (/ pi 2) (VEXT-SS-DRAG-ROTATE ss '(0 0)) 1e-12)
(ovhost:answer "key" "Escape")
(check "a cancel" nil (VEXT-SS-DRAG-MOVE ss '(0 0 0)))
(ovhost:answer "button" "OK")
(check "the drag cannot take a button" nil (VEXT-SS-DRAG-SCALE ss '(0 0 0)))
(check "so it was refused" "input" (shown-detail (shown-last "answer-refused") "by"))
(check "and the empty queue cancelled" "the answer queue was empty"
       (shown-detail (shown-last "input") "cancelled"))

;; The LISP input on the same queue.
(ovhost:answer "type" "@2,0")
(check "getpoint: relative to the base" '(5.0 3.0 0.0) (getpoint '(3 3 0) "Next: "))
(initget "Left Right")
(ovhost:answer "type" "r")
(check "getkword: the short form" "Right" (getkword "Side [Left/Right]: "))
(ovhost:answer "pick" "3,4")
(check "getdist from a base" 5.0 (getdist '(0 0 0)))
(check-fails "a cancelled getreal" 'getreal '())

(check-done)
