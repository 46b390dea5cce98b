# F1 at the terminal while LINE waits for a point opens the trapped topic, as a person meets
# it: ovhost gives its prompt in tmux, the test types a help trap and LINE, presses F1 in the
# middle of typing the next point, and the pager ($PAGER, here a script that shows what it
# was given) opens the help file at the topic's line; LINE then goes on with what was typed.
# F1 at the prompt itself shows the host's own help. Every wait is for the screen, bounded.
set -eu
bin="$1"
dir="$OVTEST_TMP"
session=help
. "$(dirname "$0")/lib/terminal.sh"
# Waits until a text shows on that many lines of the screen: a prompt asked again.
wait_count() {
  n=0
  until [ "$(screen | grep -cF -- "$1")" -ge "$2" ]; do
    n=$((n + 1))
    [ $n -le 1200 ] || fail "the screen never showed '$1' $2 times"
    sleep 0.05
  done
}

printf 'Guide\n\nCIRCLE: draws circles\nLINE: draws lines\n  from point to point\n' > "$dir/guide.txt"
cat > "$dir/pager" <<'PAGER'
#!/bin/sh
# What the pager was given, and the line it was to open at.
line=${1#+}
echo "[pager $1 $2] $(sed -n "${line}p" "$2")"
PAGER
chmod +x "$dir/pager"

tm new-session -d -s help -x 120 -y 40 \
  "env OVWIN_DESKTOP=terminal PAGER='$dir/pager' HOME='$HOME' OVWIN_ROOT='$OVWIN_ROOT' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' XDG_DATA_HOME='$XDG_DATA_HOME' '$bin/ovhost'; echo EXIT=\$?; read wait"

wait_for "Command:"
tm send-keys -t help "(progn (VEXT-HELP-TRAP \"LINE\" \"LINE\" \"$dir/guide.txt\") \"trap set\")" Enter
wait_for '"trap set"'
tm send-keys -t help F1
wait_for "ovhost help."
tm send-keys -t help "LINE" Enter
wait_for "First point:"
tm send-keys -t help "0,0" Enter
wait_for "Next point or [Undo]:"
tm send-keys -t help "4,"
tm send-keys -t help F1
wait_for "[pager +4 $dir/guide.txt] LINE: draws lines"
tm send-keys -t help "3" Enter
wait_count "Next point or [Undo]:" 2
tm send-keys -t help Enter
wait_count "Command:" 4
tm send-keys -t help "(list (cdr (assoc 10 (entget (entlast)))) (cdr (assoc 11 (entget (entlast)))))" Enter
wait_for "((0.0 0.0 0.0) (4.0 3.0 0.0))"
tm send-keys -t help C-d
wait_for "EXIT=0"
echo "help terminal: all checks passed"
