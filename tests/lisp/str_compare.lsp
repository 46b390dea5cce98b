;;; VEXT-STR-COLLATE, VEXT-STR-EQUAL and VEXT-STR-WCMATCH as a script uses them: case counts
;;; only with the third argument on, nil counts as absent, and bad argument lists print
;;; their message and fail the call. Also the host's own wcmatch.
(load "lib/check.lsp")

(defun sign (n) (cond ((< n 0) -1) ((> n 0) 1) (T 0)))

;; Collation in code-unit order (the C locale), then by a language's rules.
(setenv "LC_ALL" "C")
(check "collate: before" -1 (sign (VEXT-STR-COLLATE "apple" "banana")))
(check "collate: after" 1 (sign (VEXT-STR-COLLATE "banana" "apple")))
(check "collate: equal without case" 0 (VEXT-STR-COLLATE "abc" "ABC"))
(check "collate: nil is off" 0 (VEXT-STR-COLLATE "abc" "ABC" nil))
(check "collate: with case" T (/= 0 (VEXT-STR-COLLATE "abc" "ABC" T)))
(check "collate: any value turns case on" -1 (sign (VEXT-STR-COLLATE "B" "a" 0)))
(setenv "LC_ALL" "en_US.UTF-8")
(check "collate: a language puts a before B" 1 (sign (VEXT-STR-COLLATE "B" "a" T)))
(check "collate: and the umlaut with the a" -1 (sign (VEXT-STR-COLLATE "ä" "b" T)))
(setenv "LC_ALL" "C")
(check "collate: code units put the umlaut last" 1 (sign (VEXT-STR-COLLATE "ä" "b" T)))
(check-prints "collate: one text" "VEXT-STR-COLLATE: bad arguments" 'VEXT-STR-COLLATE '("a"))
(check-fails "collate: a number" 'VEXT-STR-COLLATE '("a" 1))
(check-fails "collate: four arguments" 'VEXT-STR-COLLATE '("a" "b" T T))

(check "equal: without case" T (VEXT-STR-EQUAL "abc" "ABC"))
(check "equal: with case" nil (VEXT-STR-EQUAL "abc" "ABC" T))
(check "equal: nil counts as absent" T (VEXT-STR-EQUAL "abc" "ABC" nil))
(check "equal: same case" T (VEXT-STR-EQUAL "abc" "abc" T))
(check "equal: different" nil (VEXT-STR-EQUAL "abc" "abd"))
(check "equal: other scripts fold too" T (VEXT-STR-EQUAL "été" "ÉTÉ"))
(check "equal: numbers are no error" nil (VEXT-STR-EQUAL 1 2))
(check "equal: one text and a number" nil (VEXT-STR-EQUAL "1" 1 T))
(check-prints "equal: one argument" "VEXT-STR-EQUAL: bad arguments" 'VEXT-STR-EQUAL '("a"))
(check-fails "equal: four arguments" 'VEXT-STR-EQUAL '("a" "b" T 1))
(check-fails "equal: none" 'VEXT-STR-EQUAL nil)

(check "wcmatch: digits" T (VEXT-STR-WCMATCH "Layer-12" "Layer-##"))
(check "wcmatch: case ignored" T (VEXT-STR-WCMATCH "Layer-12" "LAYER-##"))
(check "wcmatch: with case" nil (VEXT-STR-WCMATCH "Layer-12" "LAYER-##" T))
(check "wcmatch: alternatives and negation" T (VEXT-STR-WCMATCH "Window" "~D*,x*"))
(check "wcmatch: no match" nil (VEXT-STR-WCMATCH "Door" "~D*"))
(check-prints "wcmatch: pattern missing" "VEXT-STR-WCMATCH: bad arguments" 'VEXT-STR-WCMATCH
              '("a"))
(check-fails "wcmatch: pattern not a text" 'VEXT-STR-WCMATCH '("a" nil))
(check-fails "wcmatch: four arguments" 'VEXT-STR-WCMATCH '("a" "a" T T))

;; A list a million levels deep is an argument like any other: it travels as nodes, which
;; here are too many arguments.
(setq deep "a")
(repeat 1000000 (setq deep (list deep)))
(check-prints "equal: a list a million levels deep" "VEXT-STR-EQUAL: bad arguments"
              'VEXT-STR-EQUAL (list deep "a"))
(setq deep nil)

;; The host's wcmatch counts case.
(check "host wcmatch" T (wcmatch "Door-3" "@@@@.#"))
(check "host wcmatch: case counts" nil (wcmatch "door" "DOOR"))
(check "host wcmatch: backquote" T (wcmatch "a,b" "a`,b"))
(check-fails "host wcmatch: a number" 'wcmatch '(1 "1"))
(check-fails "host wcmatch: one argument" 'wcmatch '("a"))

(check-done)
