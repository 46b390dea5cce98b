;;; VEXT-STR-FORMAT as a script uses it: directives by number, texts, integers and reals in
;;; the drawing's units, "%" that is no directive, and the bad argument lists.
(load "lib/check.lsp")

(check "no directives" "abc" (VEXT-STR-FORMAT "abc"))
(check "empty" "" (VEXT-STR-FORMAT ""))
(check "any order, used twice" "b-a-b" (VEXT-STR-FORMAT "%2-%1-%2" "a" "b"))
(check "integers" "12 -7 100000" (VEXT-STR-FORMAT "%1 %2 %3" 12 -7 100000))
(check "a % that is no directive" "100%" (VEXT-STR-FORMAT "100%"))
(check "%0 and %%" "%0 %%" (VEXT-STR-FORMAT "%0 %%"))
(check "%% then a directive" "%x" (VEXT-STR-FORMAT "%%1" "x"))
(check "the same twice" "abab" (VEXT-STR-FORMAT "%1%1" "ab"))
(check "one digit only" "a0" (VEXT-STR-FORMAT "%10" "a" "b" "c" "d" "e" "f" "g" "h" "i" "j"))
(check "unused arguments" "x" (VEXT-STR-FORMAT "x" 1 2.5 "three"))
;; Reals in the drawing's linear units and precision.
(check "a real" "3.5000" (VEXT-STR-FORMAT "%1" 3.5))
(setvar "LUNITS" 4)
(setvar "LUPREC" 3)
(check "a real in architectural units" "L = 1'-2 1/2\"" (VEXT-STR-FORMAT "L = %1" 14.5))
(setvar "LUNITS" 2)
(setvar "LUPREC" 8)
(check "a huge real is written whole" 80 (strlen (VEXT-STR-FORMAT "%1" 1e70)))
(setvar "LUPREC" 4)
(check-prints "a directive without its argument" "VEXT-STR-FORMAT: bad arguments"
              'VEXT-STR-FORMAT '("%3" "a" "b"))
(check-fails "nil, even unused" 'VEXT-STR-FORMAT '("x" nil))
(check-fails "T" 'VEXT-STR-FORMAT '("%1" T))
(check-fails "a point" 'VEXT-STR-FORMAT '("%1" (1.0 2.0)))
(check-fails "a list" 'VEXT-STR-FORMAT '("%1" ("a" "b" "c" "d")))
(check-fails "no format" 'VEXT-STR-FORMAT nil)
(check-fails "a format that is not a text" 'VEXT-STR-FORMAT '(1))

(check-done)
