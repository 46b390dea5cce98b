# Help traps during host commands, end to end with the scripted driver: ovhost reads its
# prompt from standard input (commands and LISP checks, as a person would type them) and the
# commands' points and keys from a file of answers. F1 during LINE opens the trapped topic;
# during a transparent 'ZOOM, a nested LINE of a LISP command or an untrapped CIRCLE it is
# the host's own help on the innermost command; replacing and removing the trap, a LISP
# command that ended in a cancel, and the module unloaded and loaded again change that as
# they should.
set -eu
bin="$1"
dir="$OVTEST_TMP"
lib="$(cd "$(dirname "$0")/../lisp/lib" && pwd)"
printf 'Guide\n\nother: another topic\n' > "$dir/guide.txt"

cat > "$dir/answers.txt" <<'ANSWERS'
# LINE, trapped: F1 at the second point
pick 0,0
key F1
pick 4,0
key Enter
# CIRCLE, not trapped
pick 1,1
key F1
type 2
# LINE with a transparent ZOOM in the middle: F1 in each
pick 0,0
type 'ZOOM
key F1
type 2x
key F1
pick 1,1
key Enter
# LINE after the trap was replaced, then set again without a help file: F1 and Escape
key F1
key Escape
key F1
key Escape
# C:TWO runs LINE: F1 during the nested LINE, first untrapped, then with a trap for C:TWO
key F1
pick 0,0
pick 0,5
key F1
pick 0,0
pick 0,5
# C:BOOM's LINE is cancelled; then LINE at the prompt
key Escape
key F1
key Escape
# The trap removed
key F1
key Escape
# After the module was unloaded and loaded again
key F1
key Escape
ANSWERS

cat > "$dir/session.txt" <<SESSION
(load "$lib/desktop.lsp")
(defun help-seen (n / all) (setq all (ovhost:desktop-shown "help-topic")) (nth (- (length all) n) all))
(defun topic (n) (cadr (help-seen n)))
(VEXT-HELP-TRAP "LINE" "mytopic")
LINE
(ovhost:check-equal "mytopic" (topic 1) "F1 during LINE: the trap's topic")
(ovhost:check-equal "" (shown-detail (help-seen 1) "file") "with the trap's help file")
(ovhost:check-equal '((0.0 0.0 0.0) (4.0 0.0 0.0))
                    (list (cdr (assoc 10 (entget (entlast)))) (cdr (assoc 11 (entget (entlast)))))
                    "the line was drawn")
CIRCLE
(ovhost:check-equal "CIRCLE" (topic 1) "F1 during CIRCLE: the host's help on CIRCLE")
(ovhost:check-equal "text" (shown-detail (help-seen 1) "shown") "shown as the host's text")
(ovhost:check-equal 2.0 (cdr (assoc 40 (entget (entlast)))) "the circle")
LINE
(ovhost:check-equal "ZOOM" (topic 2) "F1 in LINE'ZOOM: no trap matches, the host's help on ZOOM")
(ovhost:check-equal "mytopic" (topic 1) "F1 back in LINE: the trap")
(ovhost:check-equal 5.0 (getvar "VIEWSIZE") "ZOOM 2x halved the view")
(VEXT-HELP-TRAP "line" "other" "$dir/guide.txt")
LINE
(ovhost:check-equal "other" (topic 1) "replaced: the new topic")
(ovhost:check-equal "3" (shown-detail (help-seen 1) "line") "in the help file, at its line")
(VEXT-HELP-TRAP "LINE" "again")
LINE
(ovhost:check-equal "" (shown-detail (help-seen 1) "file") "set again: the help file is empty")
(defun c:two () (command "LINE" pause pause ""))
two
(ovhost:check-equal "LINE"
                    (topic 1)
                    "F1 in MYCMD'LINE with LISP running: no trap for C:TWO, the host's help on LINE")
(VEXT-HELP-TRAP "C:TWO" "nested")
two
(ovhost:check-equal "nested" (topic 1) "with a trap for C:TWO, whatever CMDNAMES holds")
(defun c:boom () (command "LINE" pause))
boom
(ovhost:check-true (vl-string-search "Function cancelled" (ovhost:output))
                   "a cancelled LINE cancelled the LISP command")
LINE
(ovhost:check-equal "again" (topic 1) "after the cancel, LISP no longer runs: the LINE trap")
(VEXT-HELP-TRAP "LINE")
LINE
(ovhost:check-equal "LINE" (topic 1) "the trap removed: the host's help on LINE")
(ovhost:check-equal "text" (shown-detail (help-seen 1) "shown") "and the host's text")
(progn (ovhost:module-unload "vextutil.ovx") (ovhost:module-load "vextutil.ovx"))
(ovhost:check-equal nil
                    (vl-string-search "; the module vextutil.ovx left" (ovhost:output))
                    "nothing left behind")
(VEXT-HELP-TRAP "LINE" "reloaded")
LINE
(ovhost:check-equal "reloaded" (topic 1) "after the module came back: its trap")
(ovhost:check-equal nil (ovhost:answers-pending) "every answer was used")
(ovhost:check-summary)
SESSION

out=$("$bin/ovhost" --answers "$dir/answers.txt" < "$dir/session.txt" 2>&1) || { echo "FAIL: ovhost ended with $?"; echo "$out"; exit 1; }
case "$out" in
  *"check failed: "*) echo "$out"; exit 1 ;;
  *" passed, 0 failed"*) echo "$out" | grep " passed, 0 failed"; echo "help commands: all checks passed" ;;
  *) echo "FAIL: the checks did not finish"; echo "$out"; exit 1 ;;
esac
