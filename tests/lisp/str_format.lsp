;;; VEXT-STR-FORMAT as a script uses it: directives by number, texts, integers and reals in
;;; the drawing's units, "%" that is no directive, and the bad argument lists.

(ovhost:check-equal "abc" (VEXT-STR-FORMAT "abc") "no directives")
(ovhost:check-equal "" (VEXT-STR-FORMAT "") "empty")
(ovhost:check-equal "b-a-b" (VEXT-STR-FORMAT "%2-%1-%2" "a" "b") "any order, used twice")
(ovhost:check-equal "12 -7 100000" (VEXT-STR-FORMAT "%1 %2 %3" 12 -7 100000) "integers")
(ovhost:check-equal "100%" (VEXT-STR-FORMAT "100%") "a % that is no directive")
(ovhost:check-equal "%0 %%" (VEXT-STR-FORMAT "%0 %%") "%0 and %%")
(ovhost:check-equal "%x" (VEXT-STR-FORMAT "%%1" "x") "%% then a directive")
(ovhost:check-equal "abab" (VEXT-STR-FORMAT "%1%1" "ab") "the same twice")
(ovhost:check-equal "a0"
                    (VEXT-STR-FORMAT "%10" "a" "b" "c" "d" "e" "f" "g" "h" "i" "j")
                    "one digit only")
(ovhost:check-equal "x" (VEXT-STR-FORMAT "x" 1 2.5 "three") "unused arguments")
;; Reals in the drawing's linear units and precision.
(ovhost:check-equal "3.5000" (VEXT-STR-FORMAT "%1" 3.5) "a real")
(setvar "LUNITS" 4)
(setvar "LUPREC" 3)
(ovhost:check-equal "L = 1'-2 1/2\""
                    (VEXT-STR-FORMAT "L = %1" 14.5)
                    "a real in architectural units")
(setvar "LUNITS" 2)
(setvar "LUPREC" 8)
(ovhost:check-equal 80 (strlen (VEXT-STR-FORMAT "%1" 1e70)) "a huge real is written whole")
(setvar "LUPREC" 4)
(ovhost:check-prints "VEXT-STR-FORMAT: bad arguments"
                     (VEXT-STR-FORMAT "%3" "a" "b")
                     "a directive without its argument")
(ovhost:check-error (VEXT-STR-FORMAT "x" nil) "nil, even unused")
(ovhost:check-error (VEXT-STR-FORMAT "%1" T) "T")
(ovhost:check-error (VEXT-STR-FORMAT "%1" '(1.0 2.0)) "a point")
(ovhost:check-error (VEXT-STR-FORMAT "%1" '("a" "b" "c" "d")) "a list")
(ovhost:check-error (VEXT-STR-FORMAT) "no format")
(ovhost:check-error (VEXT-STR-FORMAT 1) "a format that is not a text")
