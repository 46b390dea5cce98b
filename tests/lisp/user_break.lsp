;;; The user's break as a script meets it: the scripted driver's break answer raises it at the
;;; next call of a module's function, a long pattern search, listing, copy, wait or sleep stops
;;; at it with message 47 and fails, nothing is left half done, and the next top-level form
;;; runs as if nothing had happened.
(load "lib/check.lsp")

(setq tmp (getenv "OVTEST_TMP"))
(defun scratch (name) (strcat tmp "/" name))
(setq said "The function was stopped by a user break")

;; Each stop: the call prints the message and fails.
(defun stops (name fn args / result)
  (ovhost:answer "break")
  (setq result (check-prints name said fn args))
  (check-true (strcat name ": the call failed") (vl-catch-all-error-p result)))

;; A search with a back-reference that would take minutes on these 4 000 characters.
(setq as "a")
(repeat 12 (setq as (strcat as as)))
(stops "pattern find" 'VEXT-STR-FIND (list "\\(a*\\)\\1b" as nil T))
(check "a find in the next form runs" 3 (VEXT-STR-FIND "\\(a*\\)\\1b" "xxaab" nil T))
(stops "pattern replace" 'VEXT-STR-REPLACE (list "\\(a*\\)\\1b" "" as nil T))

;; A listing stops at its first entry.
(setq tree (scratch "tree"))
(VEXT-FILE-MKDIR tree)
(VEXT-FILE-MKDIR (strcat tree "/sub"))
(close (open (strcat tree "/a.txt") "w"))
(close (open (strcat tree "/sub/b.txt") "w"))
(stops "listing" 'VEXT-FILE-DIR (list "*.txt" 0 tree))
(check "the next listing lists" 2 (length (VEXT-FILE-DIR "*.txt" 0 tree)))

;; A copy of 12 MiB stops after its first piece: the destination keeps its old content and
;; nothing is left beside it, a replacing copy or not.
(setq big (scratch "big.bin") copy (scratch "copy.bin") fresh (scratch "fresh.bin"))
(check "made the big file" 0 (VEXT-SYS-SPAWN 1 "sh" "-c" (strcat "head -c 12582912 /dev/zero > '" big "'")))
(setq f (open copy "w"))
(write-line "old" f)
(close f)
(stops "replacing copy" 'VEXT-FILE-COPY (list big copy T))
(check "with error 1235" 1235 (VEXT-SYS-LASTERR))
(setq f (open copy "r") line (read-line f))
(close f)
(check "the destination is as it was" "old" line)
(stops "new copy" 'VEXT-FILE-COPY (list big fresh))
(check "no new file" nil (findfile fresh))
(check "nothing hidden beside them" 0
       (VEXT-SYS-SPAWN 1 "sh" "-c" (strcat "! ls -A '" tmp "' | grep -q ovcopy")))
(check "the next copy copies" T (VEXT-FILE-COPY big fresh))

;; Waits: the wait fails and the program runs on; a waited spawn likewise; a sleep is cut.
(setq h (VEXT-SYS-SPAWN 0 "ovtestprog" "sleep" "60000"))
(stops "wait" 'VEXT-SYS-WAIT (list h))
(check "the program still runs" -1 (VEXT-SYS-WAIT h 0))
(check "ended" T (VEXT-SYS-TERM h))
(stops "waited spawn" 'VEXT-SYS-SPAWN (list 1 "ovtestprog" "sleep" "3000"))
(stops "sleep" 'VEXT-SYS-SLEEP (list 30000))

;; A call that ends before it looks for the break is not failed by it.
(ovhost:answer "break")
(check "a short call" 2 (VEXT-STR-FIND "b" "abc"))
(check "the answer was taken" nil (ovhost:answers-pending))

(check-done)
