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
(load "$lib/check.lsp")
(load "$lib/desktop.lsp")
(defun help-seen (n / all) (setq all (ovhost:desktop-shown "help-topic")) (nth (- (length all) n) all))
(defun topic (n) (cadr (help-seen n)))
(VEXT-HELP-TRAP "LINE" "mytopic")
LINE
(check "F1 during LINE: the trap's topic" "mytopic" (topic 1))
(check "with the trap's help file" "" (shown-detail (help-seen 1) "file"))
(check "the line was drawn" '((0.0 0.0 0.0) (4.0 0.0 0.0)) (list (cdr (assoc 10 (entget (entlast)))) (cdr (assoc 11 (entget (entlast))))))
CIRCLE
(check "F1 during CIRCLE: the host's help on CIRCLE" "CIRCLE" (topic 1))
(check "shown as the host's text" "text" (shown-detail (help-seen 1) "shown"))
(check "the circle" 2.0 (cdr (assoc 40 (entget (entlast)))))
LINE
(check "F1 in LINE'ZOOM: no trap matches, the host's help on ZOOM" "ZOOM" (topic 2))
(check "F1 back in LINE: the trap" "mytopic" (topic 1))
(check "ZOOM 2x halved the view" 5.0 (getvar "VIEWSIZE"))
(VEXT-HELP-TRAP "line" "other" "$dir/guide.txt")
LINE
(check "replaced: the new topic" "other" (topic 1))
(check "in the help file, at its line" "3" (shown-detail (help-seen 1) "line"))
(VEXT-HELP-TRAP "LINE" "again")
LINE
(check "set again: the help file is empty" "" (shown-detail (help-seen 1) "file"))
(defun c:two () (command "LINE" pause pause ""))
two
(check "F1 in MYCMD'LINE with LISP running: no trap for C:TWO, the host's help on LINE" "LINE" (topic 1))
(VEXT-HELP-TRAP "C:TWO" "nested")
two
(check "with a trap for C:TWO, whatever CMDNAMES holds" "nested" (topic 1))
(defun c:boom () (command "LINE" pause))
boom
(check-true "a cancelled LINE cancelled the LISP command" (vl-string-search "Function cancelled" (ovhost:output)))
LINE
(check "after the cancel, LISP no longer runs: the LINE trap" "again" (topic 1))
(VEXT-HELP-TRAP "LINE")
LINE
(check "the trap removed: the host's help on LINE" "LINE" (topic 1))
(check "and the host's text" "text" (shown-detail (help-seen 1) "shown"))
(progn (ovhost:module-unload "vextutil.ovx") (ovhost:module-load "vextutil.ovx"))
(check "nothing left behind" nil (vl-string-search "; the module vextutil.ovx left" (ovhost:output)))
(VEXT-HELP-TRAP "LINE" "reloaded")
LINE
(check "after the module came back: its trap" "reloaded" (topic 1))
(check "every answer was used" nil (ovhost:answers-pending))
(check-done)
SESSION

out=$("$bin/ovhost" --answers "$dir/answers.txt" < "$dir/session.txt" 2>&1) || { echo "FAIL: ovhost ended with $?"; echo "$out"; exit 1; }
case "$out" in
  *"FAIL "*) echo "$out"; exit 1 ;;
  *" checks, 0 failed"*) echo "$out" | grep " checks, 0 failed"; echo "help commands: all checks passed" ;;
  *) echo "FAIL: the checks did not finish"; echo "$out"; exit 1 ;;
esac
