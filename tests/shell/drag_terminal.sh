# The drag and the point prompts at the terminal, as a person meets them: ovhost runs a
# script in tmux, the test reads the screen and types. A typed point ("3,5", "3,5,1",
# "@dx,dy"), a value or a keyword ends a drag, which prints the extents it showed; Escape
# cancels. Every wait is for something to show on the screen, bounded.
set -eu
bin="$1"
dir="$OVTEST_TMP"
session=drag
. "$(dirname "$0")/lib/terminal.sh"

cat > "$dir/drag.lsp" <<SCRIPT
(setq out (open "$dir/results.txt" "w"))
(defun result (name value) (write-line (strcat name " " (vl-prin1-to-string value)) out))
(entmake '((0 . "CIRCLE") (10 1 0 0) (40 . 1.0)))
(setq ss (ssget "X"))
(result "move" (VEXT-SS-DRAG-MOVE ss '(1 0 0) "Move to: "))
(result "relative" (VEXT-SS-DRAG-MOVE ss '(1 0 0) "Again: "))
(result "scale" (VEXT-SS-DRAG-SCALE ss '(0 0 0) "Factor: "))
(initget "Undo")
(result "keyword" (VEXT-SS-DRAG-MOVE ss '(0 0 0) "To [Undo]: "))
(result "cancelled" (VEXT-SS-DRAG-ROTATE ss '(0 0 0) "Angle: "))
(result "point" (getpoint "Where: "))
(close out)
SCRIPT

tm new-session -d -s drag -x 100 -y 30 \
  "env OVWIN_DESKTOP=terminal HOME='$HOME' OVWIN_ROOT='$OVWIN_ROOT' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' XDG_DATA_HOME='$XDG_DATA_HOME' '$bin/ovhost' '$dir/drag.lsp'; echo EXIT=\$?; read wait"

wait_for "Move to:"
tm send-keys -t drag "3,5" Enter
# The circle of radius 1 at (1,0) moved by (2,5).
wait_for "shown: extents 2,4,0 to 4,6,0"
wait_for "Again:"
# "@" counts from the last point given, (3,5).
tm send-keys -t drag "@1,-1,2" Enter
wait_for "shown: extents 3,3,2 to 5,5,2"
wait_for "Factor:"
tm send-keys -t drag "2.5" Enter
wait_for "To [Undo]:"
tm send-keys -t drag "u" Enter
wait_for "Angle:"
tm send-keys -t drag Escape
wait_for "Where:"
tm send-keys -t drag "nowhere" Enter
wait_for "Invalid point."
tm send-keys -t drag "7,8" Enter
wait_for "EXIT=0"

expected='move (3.0 5.0 0.0)
relative (4.0 4.0 2.0)
scale 2.5
keyword "Undo"
cancelled nil
point (7.0 8.0 0.0)'
actual=$(cat "$dir/results.txt")
[ "$actual" = "$expected" ] || { echo "FAIL results:"; echo "$actual"; echo "expected:"; echo "$expected"; exit 1; }
echo "drag terminal: all checks passed"
