;;; Help and help traps as a script sees them: VEXT-HELP opens the host's help; VEXT-HELP-TRAP
;;; adds, replaces and removes traps; F1 during a trapped LISP command opens that trap's help,
;;; a help file at its topic or the host's own; the window-message filter and the LISP
;;; reactor exist exactly while a trap does; and unloading the module leaves nothing behind.
;;; (ovhost:press-key 112) presses F1 as a person would while the host waits for input.
(load "lib/desktop.lsp")

(setq F1 112
      module "vextutil.ovx"
      dir (getenv "OVHOST_TEST_DIR"))

;; The help entry that F1 made, or nil when it made none.
(defun press-f1 (/ before)
  (setq before (shown-count "help-topic"))
  (ovhost:check-equal T (ovhost:press-key F1) "F1 is taken")
  (if (> (shown-count "help-topic") before) (shown-last "help-topic")))

(defun write-file (name lines / f)
  (setq f (open (strcat dir "/" name) "w"))
  (foreach l lines (write-line l f))
  (close f)
  (strcat dir "/" name))

;; Before any trap: no filter, only the module's save reactor, and F1 is the host's help
;; on no command: its index.
(ovhost:check-equal nil (ovhost:message-filters) "no filter")
(ovhost:check-equal (list module) (ovhost:editor-reactors) "the save reactor alone")
(setq h (press-f1))
(ovhost:check-equal "" (cadr h) "F1 outside a command: no topic")
(ovhost:check-equal "text" (shown-detail h "shown") "the host's own help")
(ovhost:check-true (vl-string-search "Topics: CIRCLE" (shown-detail h "text")) "its index")

;; VEXT-HELP opens the host's help with no help file.
(ovhost:check-equal nil (VEXT-HELP "line") "VEXT-HELP answers nil")
(setq h (shown-last "help-topic"))
(ovhost:check-equal "line" (cadr h) "its topic")
(ovhost:check-equal "" (shown-detail h "file") "no help file")
(ovhost:check-true (vl-string-search "LINE draws" (shown-detail h "text"))
                   "the host's text of LINE")
(ovhost:check-prints "The host's help has no topic \"nosuch\"."
                     (VEXT-HELP "nosuch")
                     "a topic the host does not know is said plainly")
(ovhost:check-equal "nothing"
                    (shown-detail (shown-last "help-topic") "shown")
                    "and nothing is shown")

;; Bad argument lists: message 12 and 13.
(foreach args '((5) ("a" "b") (nil))
  (ovhost:check-prints "VEXT-HELP: bad arguments" (apply 'VEXT-HELP args) "VEXT-HELP refuses")
  (ovhost:check-error (apply 'VEXT-HELP args) "and fails"))
(foreach args '(() ("A" "b" "c" "d") (5) ("A" 5) ("A" "b" 5))
  (ovhost:check-prints "VEXT-HELP-TRAP: bad arguments"
                       (apply 'VEXT-HELP-TRAP args)
                       "VEXT-HELP-TRAP refuses")
  (ovhost:check-error (apply 'VEXT-HELP-TRAP args) "and fails"))
(ovhost:check-equal nil (ovhost:message-filters) "a refused trap registers nothing")

;; The first trap registers the filter and attaches the LISP reactor.
(defun c:mycmd () (setq in-mycmd (press-f1)))
(ovhost:check-equal T (VEXT-HELP-TRAP "C:MYCMD" "mytopic") "a trap")
(ovhost:check-equal (list module) (ovhost:message-filters) "the filter")
(ovhost:check-equal (list module module) (ovhost:editor-reactors) "the LISP reactor")

;; F1 while the LISP command runs (started with the form "(C:MYCMD)") opens its trap: the
;; host's own help, which has no such topic.
(C:MYCMD)
(ovhost:check-equal "mytopic" (cadr in-mycmd) "the trap's topic")
(ovhost:check-equal "" (shown-detail in-mycmd "file") "the trap's empty help file")

;; Names are equal without regard to case: the trap is replaced, help file and all; a trap
;; set again without a help file has the empty one.
(ovhost:check-equal T (VEXT-HELP-TRAP "c:mycmd" "other" "my.chm") "replaced")
(ovhost:check-equal (list module) (ovhost:message-filters) "still one filter")
(C:MYCMD)
(ovhost:check-equal "other" (cadr in-mycmd) "the new topic")
(ovhost:check-equal "my.chm" (shown-detail in-mycmd "file") "the new help file")
(VEXT-HELP-TRAP "C:MYCMD" "again")
(C:MYCMD)
(ovhost:check-equal "again" (cadr in-mycmd) "topic again")
(ovhost:check-equal "" (shown-detail in-mycmd "file") "the help file is empty again")

;; A form that is not a command keeps the name of the LISP command that started last, so
;; the trap is found while it runs too.
(progn (C:MYCMD))
(ovhost:check-equal "again" (cadr in-mycmd) "the name is kept")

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
  (ovhost:check-equal (nth 2 row) (shown-detail in-mycmd "shown") (strcat name ": shown"))
  (if (= (nth 2 row) "nothing")
    (ovhost:check-true (vl-string-search (nth 3 row) (ovhost:output)) (strcat name ": said"))
    (ovhost:check-equal (nth 3 row) (shown-detail in-mycmd "target") (strcat name ": target")))
  (if (= (nth 2 row) "pager") (ovhost:check-equal (nth 4 row)
                                                  (shown-detail in-mycmd "line")
                                                  (strcat name ": line"))))
(ovhost:check-equal "The help file"
                    (substr (shown-detail (progn (VEXT-HELP-TRAP "C:MYCMD" "LIN" txt) (C:MYCMD) in-mycmd)
                             "note") 1 13)
                    "a topic the file lacks is said")
;; A help file named in the drive form is the same file.
(defun drive-form (path / out i c)
  (setq out "Z:" i 0)
  (repeat (strlen path)
    (setq i (1+ i) c (substr path i 1))
    (setq out (strcat out (if (= c "/") "\\" c))))
  out)
(VEXT-HELP-TRAP "C:MYCMD" "mytopic" (drive-form txt))
(C:MYCMD)
(ovhost:check-equal txt (shown-detail in-mycmd "target") "the drive form")

;; Removing the last trap removes the filter and detaches the LISP reactor; removing a trap
;; that does not exist still answers T.
(ovhost:check-equal T (VEXT-HELP-TRAP "C:MYCMD") "removed")
(ovhost:check-equal nil (ovhost:message-filters) "the filter is gone")
(ovhost:check-equal (list module) (ovhost:editor-reactors) "the LISP reactor is detached")
(ovhost:check-equal T (VEXT-HELP-TRAP "C:NOSUCH") "removing what is not there")
(C:MYCMD)
(ovhost:check-equal "text" (shown-detail in-mycmd "shown") "F1 in the command is the host's now")

;; The table has 200 places: a 201st trap is not added and answers nil; changing or removing
;; a trap still works when it is full, and a freed place takes a new trap.
(setq i 0 all T)
(repeat 200 (setq i (1+ i) all (and all (VEXT-HELP-TRAP (strcat "CMD" (itoa i)) "t"))))
(ovhost:check-equal T all "200 traps")
(ovhost:check-equal nil (VEXT-HELP-TRAP "CMD201" "t") "the 201st is refused")
(ovhost:check-equal T (VEXT-HELP-TRAP "cmd7" "t7") "a full table still replaces")
(ovhost:check-equal T (VEXT-HELP-TRAP "CMD7") "and removes")
(ovhost:check-equal T (VEXT-HELP-TRAP "CMD201" "t") "a freed place takes a new one")
(ovhost:check-equal (list module) (ovhost:message-filters) "still one filter for them all")

;; Unloading the module releases the traps and detaches the LISP reactor itself: the host
;; finds nothing left behind. Loaded again, it starts without traps, and a new trap works.
(ovhost:output-clear)
(ovhost:module-unload module)
(ovhost:check-equal nil (vl-string-search "left" (ovhost:output)) "nothing was left behind")
(ovhost:check-equal nil (ovhost:message-filters) "no filter after unload")
(ovhost:check-equal nil (ovhost:editor-reactors) "no reactor after unload")
(ovhost:module-load module)
(ovhost:check-equal nil (ovhost:message-filters) "no filter after the load")
(ovhost:check-equal (list module) (ovhost:editor-reactors) "the save reactor again")
(ovhost:check-equal T (VEXT-HELP-TRAP "C:MYCMD" "back") "a trap after the load")
(ovhost:check-equal (list module module) (ovhost:editor-reactors) "its LISP reactor")
(C:MYCMD)
(ovhost:check-equal "back" (cadr in-mycmd) "F1 opens it")
(VEXT-HELP-TRAP "C:MYCMD")
