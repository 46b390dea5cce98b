;;; Help and help traps as a script sees them: VEXT-HELP opens the host's help; VEXT-HELP-TRAP
;;; adds, replaces and removes traps; F1 during a trapped LISP command opens that trap's help,
;;; a help file at its topic or the host's own; the window-message filter and the LISP
;;; reactor exist exactly while a trap does; and unloading the module leaves nothing behind.
;;; (ovhost:press-key 112) presses F1 as a person would while the host waits for input.
(load "lib/check.lsp")
(load "lib/desktop.lsp")

(setq F1 112
      module "vextutil.ovx"
      dir (getenv "OVTEST_TMP"))

;; The help entry that F1 made, or nil when it made none.
(defun press-f1 (/ before)
  (setq before (shown-count "help-topic"))
  (check "F1 is taken" T (ovhost:press-key F1))
  (if (> (shown-count "help-topic") before) (shown-last "help-topic")))

(defun write-file (name lines / f)
  (setq f (open (strcat dir "/" name) "w"))
  (foreach l lines (write-line l f))
  (close f)
  (strcat dir "/" name))

;; Before any trap: no filter, only the module's save reactor, and F1 is the host's help
;; on no command: its index.
(check "no filter" nil (ovhost:message-filters))
(check "the save reactor alone" (list module) (ovhost:editor-reactors))
(setq h (press-f1))
(check "F1 outside a command: no topic" "" (cadr h))
(check "the host's own help" "text" (shown-detail h "shown"))
(check-true "its index" (vl-string-search "Topics: CIRCLE" (shown-detail h "text")))

;; VEXT-HELP opens the host's help with no help file.
(check "VEXT-HELP answers nil" nil (VEXT-HELP "line"))
(setq h (shown-last "help-topic"))
(check "its topic" "line" (cadr h))
(check "no help file" "" (shown-detail h "file"))
(check-true "the host's text of LINE" (vl-string-search "LINE draws" (shown-detail h "text")))
(check-prints "a topic the host does not know is said plainly"
              "The host's help has no topic \"nosuch\"." 'VEXT-HELP '("nosuch"))
(check "and nothing is shown" "nothing" (shown-detail (shown-last "help-topic") "shown"))

;; Bad argument lists: message 12 and 13.
(foreach args '((5) ("a" "b") (nil))
  (check-prints "VEXT-HELP refuses" "VEXT-HELP: bad arguments" 'VEXT-HELP args)
  (check-fails "and fails" 'VEXT-HELP args))
(foreach args '(() ("A" "b" "c" "d") (5) ("A" 5) ("A" "b" 5))
  (check-prints "VEXT-HELP-TRAP refuses" "VEXT-HELP-TRAP: bad arguments" 'VEXT-HELP-TRAP args)
  (check-fails "and fails" 'VEXT-HELP-TRAP args))
(check "a refused trap registers nothing" nil (ovhost:message-filters))

;; The first trap registers the filter and attaches the LISP reactor.
(defun c:mycmd () (setq in-mycmd (press-f1)))
(check "a trap" T (VEXT-HELP-TRAP "C:MYCMD" "mytopic"))
(check "the filter" (list module) (ovhost:message-filters))
(check "the LISP reactor" (list module module) (ovhost:editor-reactors))

;; F1 while the LISP command runs (started with the form "(C:MYCMD)") opens its trap: the
;; host's own help, which has no such topic.
(C:MYCMD)
(check "the trap's topic" "mytopic" (cadr in-mycmd))
(check "the trap's empty help file" "" (shown-detail in-mycmd "file"))

;; Names are equal without regard to case: the trap is replaced, help file and all; a trap
;; set again without a help file has the empty one.
(check "replaced" T (VEXT-HELP-TRAP "c:mycmd" "other" "my.chm"))
(check "still one filter" (list module) (ovhost:message-filters))
(C:MYCMD)
(check "the new topic" "other" (cadr in-mycmd))
(check "the new help file" "my.chm" (shown-detail in-mycmd "file"))
(VEXT-HELP-TRAP "C:MYCMD" "again")
(C:MYCMD)
(check "topic again" "again" (cadr in-mycmd))
(check "the help file is empty again" "" (shown-detail in-mycmd "file"))

;; A form that is not a command keeps the name of the LISP command that started last, so
;; the trap is found while it runs too.
(progn (C:MYCMD))
(check "the name is kept" "again" (cadr in-mycmd))

;; Help files: each kind opens at its topic, and what cannot be shown is said.
(setq txt (write-file "guide.txt" '("Guide" "" "LINE: draws lines" "  from point to point"
                                    "mytopic" "LINEWEIGHT")))
(setq md (write-file "guide.md" '("# Guide" "" "## Drawing lines {#LINE}" "" "## My topic #")))
(setq html (write-file "guide.html" '("<html><body>" "<h2 id=\"mytopic\">Mine</h2>"
                                      "<p grid=\"other\">x</p></body></html>")))
(setq chm (write-file "guide.chm" '("not a page")))
;; Columns: topic, help file, how it is shown, target (or the start of the note), line.
(foreach row
  (list
    (list "MYTOPIC" txt "pager" txt "5")
    (list "line" txt "pager" txt "3")
    (list "LIN" txt "pager" txt "1")
    (list "LINE" md "pager" md "3")
    (list "my topic" md "pager" md "5")
    (list "mytopic" html "browser" (strcat "file://" html "#mytopic") "")
    (list "other" html "browser" (strcat "file://" html) "")
    (list "" txt "pager" txt "1")
    (list "x" chm "nothing" "The help file" "")
    (list "x" (strcat dir "/missing.txt") "nothing" "The help file" ""))
  (VEXT-HELP-TRAP "C:MYCMD" (car row) (cadr row))
  (ovhost:output-clear)
  (C:MYCMD)
  (setq name (strcat (car row) " in " (cadr row)))
  (check (strcat name ": shown") (nth 2 row) (shown-detail in-mycmd "shown"))
  (if (= (nth 2 row) "nothing")
    (check-true (strcat name ": said") (vl-string-search (nth 3 row) (ovhost:output)))
    (check (strcat name ": target") (nth 3 row) (shown-detail in-mycmd "target")))
  (if (= (nth 2 row) "pager") (check (strcat name ": line") (nth 4 row)
                                     (shown-detail in-mycmd "line"))))
(check "a topic the file lacks is said" "The help file"
       (substr (shown-detail (progn (VEXT-HELP-TRAP "C:MYCMD" "LIN" txt) (C:MYCMD) in-mycmd)
                             "note") 1 13))
;; A help file named in the drive form is the same file.
(defun drive-form (path / out i c)
  (setq out "Z:" i 0)
  (repeat (strlen path)
    (setq i (1+ i) c (substr path i 1))
    (setq out (strcat out (if (= c "/") "\\" c))))
  out)
(VEXT-HELP-TRAP "C:MYCMD" "mytopic" (drive-form txt))
(C:MYCMD)
(check "the drive form" txt (shown-detail in-mycmd "target"))

;; Removing the last trap removes the filter and detaches the LISP reactor; removing a trap
;; that does not exist still answers T.
(check "removed" T (VEXT-HELP-TRAP "C:MYCMD"))
(check "the filter is gone" nil (ovhost:message-filters))
(check "the LISP reactor is detached" (list module) (ovhost:editor-reactors))
(check "removing what is not there" T (VEXT-HELP-TRAP "C:NOSUCH"))
(C:MYCMD)
(check "F1 in the command is the host's now" "text" (shown-detail in-mycmd "shown"))

;; The table has 200 places: a 201st trap is not added and answers nil; changing or removing
;; a trap still works when it is full, and a freed place takes a new trap.
(setq i 0 all T)
(repeat 200 (setq i (1+ i) all (and all (VEXT-HELP-TRAP (strcat "CMD" (itoa i)) "t"))))
(check "200 traps" T all)
(check "the 201st is refused" nil (VEXT-HELP-TRAP "CMD201" "t"))
(check "a full table still replaces" T (VEXT-HELP-TRAP "cmd7" "t7"))
(check "and removes" T (VEXT-HELP-TRAP "CMD7"))
(check "a freed place takes a new one" T (VEXT-HELP-TRAP "CMD201" "t"))
(check "still one filter for them all" (list module) (ovhost:message-filters))

;; Unloading the module releases the traps and detaches the LISP reactor itself: the host
;; finds nothing left behind. Loaded again, it starts without traps, and a new trap works.
(ovhost:output-clear)
(ovhost:module-unload module)
(check "nothing was left behind" nil (vl-string-search "left" (ovhost:output)))
(check "no filter after unload" nil (ovhost:message-filters))
(check "no reactor after unload" nil (ovhost:editor-reactors))
(ovhost:module-load module)
(check "no filter after the load" nil (ovhost:message-filters))
(check "the save reactor again" (list module) (ovhost:editor-reactors))
(check "a trap after the load" T (VEXT-HELP-TRAP "C:MYCMD" "back"))
(check "its LISP reactor" (list module module) (ovhost:editor-reactors))
(C:MYCMD)
(check "F1 opens it" "back" (cadr in-mycmd))
(VEXT-HELP-TRAP "C:MYCMD")

(check-done)
