;;; VEXT-STR-FIND and VEXT-STR-REPLACE as a script uses them: plain and pattern mode, the
;;; switches, counts, invalid patterns, matches of length 0 and long results.

(ovhost:check-equal 2 (VEXT-STR-FIND "b" "abc") "find")
(ovhost:check-equal nil (VEXT-STR-FIND "B" "abc") "find: case counts")
(ovhost:check-equal 2 (VEXT-STR-FIND "B" "abc" T) "find: ignoring case")
(ovhost:check-equal nil (VEXT-STR-FIND "B" "abc" nil) "find: nil is off")
(ovhost:check-equal nil (VEXT-STR-FIND "abcd" "abc") "find: longer than the text")
(ovhost:check-equal 1 (VEXT-STR-FIND "" "abc") "find: empty in text")
(ovhost:check-equal 1 (VEXT-STR-FIND "" "") "find: empty in empty")
(ovhost:check-equal 3 (VEXT-STR-FIND "[0" "ab[0-9]") "find: plain mode takes [ as itself")
(ovhost:check-equal 3 (VEXT-STR-FIND "[0-9]+" "ab12" nil T) "find: pattern")
(ovhost:check-equal -1 (VEXT-STR-FIND "a**" "abc" nil T) "find: invalid pattern")
(ovhost:check-equal -1
                    (VEXT-STR-FIND "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefgh" "x" nil T)
                    "find: too long a pattern")
(ovhost:check-equal 1 (VEXT-STR-FIND "x*" "abc" nil T) "find: empty match")
(ovhost:check-equal 1 (VEXT-STR-FIND "x*" "" nil T) "find: empty match in the empty text")
(ovhost:check-equal 2 (VEXT-STR-FIND "B+" "abbc" T T) "find: pattern without case")
(ovhost:check-equal 2
                    (VEXT-STR-FIND "\\(a+\\)b\\1" "xaabaa" nil T)
                    "find: group and back-reference")
(ovhost:check-equal nil (VEXT-STR-FIND "z" "abc" nil T) "find: no match")
(ovhost:check-prints "VEXT-STR-FIND: bad arguments" (VEXT-STR-FIND "a") "find: one argument")
(ovhost:check-error (VEXT-STR-FIND 1 "a") "find: a number")
(ovhost:check-error (VEXT-STR-FIND "a" "a" nil nil nil) "find: five arguments")

(ovhost:check-equal "bxynxynxy" (VEXT-STR-REPLACE "a" "xy" "banana") "replace")
(ovhost:check-equal "bxynxyna" (VEXT-STR-REPLACE "a" "xy" "banana" nil nil 2) "replace: count")
(ovhost:check-equal "bxynxynxy"
                    (VEXT-STR-REPLACE "a" "xy" "banana" nil nil 0)
                    "replace: count 0 is all")
(ovhost:check-equal "B-n-n-" (VEXT-STR-REPLACE "A" "-" "Banana" T) "replace: ignoring case")
(ovhost:check-equal "a\\1c" (VEXT-STR-REPLACE "b" "\\1" "abc") "replace: plain copies \\1")
(ovhost:check-equal "a#b#" (VEXT-STR-REPLACE "[0-9]+" "#" "a12b345" nil T) "replace: pattern")
(ovhost:check-equal "xbbbaay"
                    (VEXT-STR-REPLACE "\\(a+\\)\\(b+\\)" "\\2\\1" "xaabbby" nil T)
                    "replace: groups swapped")
(ovhost:check-equal "a(b)cb"
                    (VEXT-STR-REPLACE "\\(b\\)" "(\\1)" "abcb" nil T 1)
                    "replace: group once")
(ovhost:check-equal "a[abc]c" (VEXT-STR-REPLACE "b" "[\\0]" "abc" nil T) "replace: whole text")
(ovhost:check-equal "abc" (VEXT-STR-REPLACE "\\(" "x" "abc" nil T) "replace: invalid pattern")
(ovhost:check-equal "abc" (VEXT-STR-REPLACE "" "x" "abc") "replace: empty find-what")
(ovhost:check-equal "baa" (VEXT-STR-REPLACE "^a" "b" "aaa" nil T) "replace: ^ only once")
(ovhost:check-equal "abc" (VEXT-STR-REPLACE "z" "y" "abc") "replace: not found")
(ovhost:check-equal "-a-b-c-" (VEXT-STR-REPLACE "x*" "-" "abc" nil T) "replace: empty matches end")
(ovhost:check-equal "-a-bc"
                    (VEXT-STR-REPLACE "x*" "-" "abc" nil T 2)
                    "replace: empty matches with a count")
(setq long "")
(repeat 10000 (setq long (strcat long "a")))
(setq result (VEXT-STR-REPLACE "a" "bb" long))
(ovhost:check-equal 20000 (strlen result) "replace: a result of 20000 characters")
(ovhost:check-equal nil (VEXT-STR-FIND "a" result) "replace: all of it")
(ovhost:check-equal 20000
                    (strlen (VEXT-STR-REPLACE "a" "bb" long nil T))
                    "replace: a long pattern result")
;; A text reaches the module up to its first NUL, however long it is in LISP.
(ovhost:check-equal nil (VEXT-STR-FIND "b" "a\000b") "find: a text ends at a NUL")
(ovhost:check-equal 2 (VEXT-STR-FIND "a\000x" "xa") "find: so does the text to find")
(ovhost:check-equal "ax" (VEXT-STR-REPLACE "b" "x" "ab\000b") "replace: a text ends at a NUL")
;; A result past 16777216 characters, and longer than the text, fails the call.
(setq t20k long)
(setq t20k (strcat t20k t20k))
(ovhost:check-prints "VEXT-STR-REPLACE: the result would be longer"
                     (VEXT-STR-REPLACE "." "\\0" t20k nil T)
                     "replace: too long a result")
(ovhost:check-error (VEXT-STR-REPLACE "." "\\0" t20k nil T) "replace: too long a result fails")
(ovhost:check-prints "VEXT-STR-REPLACE: bad arguments"
                     (VEXT-STR-REPLACE "a" "b")
                     "replace: two arguments")
(ovhost:check-error (VEXT-STR-REPLACE "a" "b" "aaa" nil nil 2.0) "replace: a real count")
(ovhost:check-error (VEXT-STR-REPLACE "a" "b" "aaa" nil nil 100000) "replace: a long count")
(ovhost:check-error (VEXT-STR-REPLACE "a" "b" "aaa" nil nil -1) "replace: a negative count")
(ovhost:check-error (VEXT-STR-REPLACE "a" "b" "aaa" nil nil nil) "replace: a nil count")
(ovhost:check-error (VEXT-STR-REPLACE "a" "b" "aaa" nil nil 1 1) "replace: seven arguments")
(ovhost:check-error (VEXT-STR-REPLACE "a" 1 "aaa") "replace: replacement not a text")
