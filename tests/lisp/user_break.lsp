;;; The user's break as a script meets it: the scripted driver's break answer raises it at the
;;; next call of a module's function, a long pattern search, listing, copy, wait or sleep stops
;;; at it with message 47 and fails, nothing is left half done, and the next top-level form
;;; runs as if nothing had happened.

(setq tmp (getenv "OVHOST_TEST_DIR"))
(defun scratch (name) (strcat tmp "/" name))
(setq said "The function was stopped by a user break")

;; A search with a back-reference that would take minutes on these 4 096 characters.
(setq as "a")
(repeat 12 (setq as (strcat as as)))
(ovhost:answer "break")
(ovhost:check-prints said (VEXT-STR-FIND "\\(a*\\)\\1b" as nil T) "pattern find stops")
(ovhost:check-equal 3 (VEXT-STR-FIND "\\(a*\\)\\1b" "xxaab" nil T) "a find in the next form runs")
(ovhost:answer "break")
(ovhost:check-error (VEXT-STR-REPLACE "\\(a*\\)\\1b" "" as nil T) "pattern replace fails")

;; A listing stops at its first entry.
(setq tree (scratch "tree"))
(VEXT-FILE-MKDIR tree)
(VEXT-FILE-MKDIR (strcat tree "/sub"))
(close (open (strcat tree "/a.txt") "w"))
(close (open (strcat tree "/sub/b.txt") "w"))
(ovhost:answer "break")
(ovhost:check-prints said (VEXT-FILE-DIR "*.txt" 0 tree) "a listing stops")
(ovhost:answer "break")
(ovhost:check-error (VEXT-FILE-DIR "*.txt" 0 tree) "and fails")
(ovhost:check-equal 2 (length (VEXT-FILE-DIR "*.txt" 0 tree)) "the next listing lists")

;; A copy of 12 MiB stops after its first piece: the destination keeps its old content and
;; nothing is left beside it, whether the copy replaces or not.
(setq big (scratch "big.bin") copy (scratch "copy.bin") fresh (scratch "fresh.bin"))
(ovhost:check-equal 0
                    (VEXT-SYS-SPAWN 1 "sh" "-c" (strcat "head -c 12582912 /dev/zero > '" big "'"))
                    "made the big file")
(setq f (open copy "w"))
(write-line "old" f)
(close f)
(ovhost:answer "break")
(ovhost:check-prints said (VEXT-FILE-COPY big copy T) "a replacing copy stops")
(ovhost:check-equal 1235 (VEXT-SYS-LASTERR) "with error 1235")
(setq f (open copy "r") line (read-line f))
(close f)
(ovhost:check-equal "old" line "the destination is as it was")
(ovhost:answer "break")
(ovhost:check-error (VEXT-FILE-COPY big fresh) "a new copy fails")
(ovhost:check-nil (findfile fresh) "and makes no file")
(ovhost:check-equal 0 (VEXT-SYS-SPAWN 1 "sh" "-c" (strcat "! ls -A '" tmp "' | grep -q ovcopy"))
                    "nothing hidden beside them")
(ovhost:check-equal T (VEXT-FILE-COPY big fresh) "the next copy copies")

;; Waits: the wait fails and the program runs on; a waited spawn likewise; a sleep is cut.
(setq h (VEXT-SYS-SPAWN 0 "ovtestprog" "sleep" "60000"))
(ovhost:answer "break")
(ovhost:check-prints said (VEXT-SYS-WAIT h) "a wait stops")
(ovhost:check-equal -1 (VEXT-SYS-WAIT h 0) "the program still runs")
(ovhost:check-equal T (VEXT-SYS-TERM h) "ended")
(ovhost:answer "break")
(ovhost:check-error (VEXT-SYS-SPAWN 1 "ovtestprog" "sleep" "3000") "a waited spawn fails")
(ovhost:answer "break")
(ovhost:check-prints said (VEXT-SYS-SLEEP 30000) "a sleep stops")

;; A call that ends before it looks for the break is not failed by it.
(ovhost:answer "break")
(ovhost:check-equal 2 (VEXT-STR-FIND "b" "abc") "a short call")
(ovhost:check-nil (ovhost:answers-pending) "the answer was taken")
