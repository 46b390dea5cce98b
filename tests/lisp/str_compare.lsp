;;; VEXT-STR-COLLATE, VEXT-STR-EQUAL and VEXT-STR-WCMATCH as a script uses them: case counts
;;; only with the third argument on, nil counts as absent, and bad argument lists print
;;; their message and fail the call. Also the host's own wcmatch.

(defun sign (n) (cond ((< n 0) -1) ((> n 0) 1) (T 0)))

;; Collation in code-unit order (the C locale), then by a language's rules.
(setenv "LC_ALL" "C")
(ovhost:check-equal -1 (sign (VEXT-STR-COLLATE "apple" "banana")) "collate: before")
(ovhost:check-equal 1 (sign (VEXT-STR-COLLATE "banana" "apple")) "collate: after")
(ovhost:check-equal 0 (VEXT-STR-COLLATE "abc" "ABC") "collate: equal without case")
(ovhost:check-equal 0 (VEXT-STR-COLLATE "abc" "ABC" nil) "collate: nil is off")
(ovhost:check-equal T (/= 0 (VEXT-STR-COLLATE "abc" "ABC" T)) "collate: with case")
(ovhost:check-equal -1 (sign (VEXT-STR-COLLATE "B" "a" 0)) "collate: any value turns case on")
(setenv "LC_ALL" "en_US.UTF-8")
(ovhost:check-equal 1 (sign (VEXT-STR-COLLATE "B" "a" T)) "collate: a language puts a before B")
(ovhost:check-equal -1 (sign (VEXT-STR-COLLATE "ä" "b" T)) "collate: and the umlaut with the a")
(setenv "LC_ALL" "C")
(ovhost:check-equal 1 (sign (VEXT-STR-COLLATE "ä" "b" T)) "collate: code units put the umlaut last")
(ovhost:check-prints "VEXT-STR-COLLATE: bad arguments" (VEXT-STR-COLLATE "a") "collate: one text")
(ovhost:check-error (VEXT-STR-COLLATE "a" 1) "collate: a number")
(ovhost:check-error (VEXT-STR-COLLATE "a" "b" T T) "collate: four arguments")

(ovhost:check-equal T (VEXT-STR-EQUAL "abc" "ABC") "equal: without case")
(ovhost:check-equal nil (VEXT-STR-EQUAL "abc" "ABC" T) "equal: with case")
(ovhost:check-equal T (VEXT-STR-EQUAL "abc" "ABC" nil) "equal: nil counts as absent")
(ovhost:check-equal T (VEXT-STR-EQUAL "abc" "abc" T) "equal: same case")
(ovhost:check-equal nil (VEXT-STR-EQUAL "abc" "abd") "equal: different")
(ovhost:check-equal T (VEXT-STR-EQUAL "été" "ÉTÉ") "equal: other scripts fold too")
(ovhost:check-equal nil (VEXT-STR-EQUAL 1 2) "equal: numbers are no error")
(ovhost:check-equal nil (VEXT-STR-EQUAL "1" 1 T) "equal: one text and a number")
(ovhost:check-prints "VEXT-STR-EQUAL: bad arguments" (VEXT-STR-EQUAL "a") "equal: one argument")
(ovhost:check-error (VEXT-STR-EQUAL "a" "b" T 1) "equal: four arguments")
(ovhost:check-error (VEXT-STR-EQUAL) "equal: none")

(ovhost:check-equal T (VEXT-STR-WCMATCH "Layer-12" "Layer-##") "wcmatch: digits")
(ovhost:check-equal T (VEXT-STR-WCMATCH "Layer-12" "LAYER-##") "wcmatch: case ignored")
(ovhost:check-equal nil (VEXT-STR-WCMATCH "Layer-12" "LAYER-##" T) "wcmatch: with case")
(ovhost:check-equal T (VEXT-STR-WCMATCH "Window" "~D*,x*") "wcmatch: alternatives and negation")
(ovhost:check-equal nil (VEXT-STR-WCMATCH "Door" "~D*") "wcmatch: no match")
(ovhost:check-prints "VEXT-STR-WCMATCH: bad arguments"
                     (VEXT-STR-WCMATCH "a")
                     "wcmatch: pattern missing")
(ovhost:check-error (VEXT-STR-WCMATCH "a" nil) "wcmatch: pattern not a text")
(ovhost:check-error (VEXT-STR-WCMATCH "a" "a" T T) "wcmatch: four arguments")

;; A list a million levels deep is an argument like any other: it travels as nodes, which
;; here are too many arguments.
(setq deep "a")
(repeat 1000000 (setq deep (list deep)))
(ovhost:check-prints "VEXT-STR-EQUAL: bad arguments"
                     (VEXT-STR-EQUAL deep "a")
                     "equal: a list a million levels deep")
(setq deep nil)

;; The host's wcmatch counts case.
(ovhost:check-equal T (wcmatch "Door-3" "@@@@.#") "host wcmatch")
(ovhost:check-equal nil (wcmatch "door" "DOOR") "host wcmatch: case counts")
(ovhost:check-equal T (wcmatch "a,b" "a`,b") "host wcmatch: backquote")
(ovhost:check-error (wcmatch 1 "1") "host wcmatch: a number")
(ovhost:check-error (wcmatch "a") "host wcmatch: one argument")
