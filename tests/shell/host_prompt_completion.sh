# The prompt as a person meets it at a terminal (tmux): Tab completes the module's functions
# and constants and the host's own names, in the case typed, and ovhost:help prints a
# function's call form and summary. Every wait is for something to show on the screen,
# bounded; nothing waits for a time.
set -eu
bin="$1"
session=prompt
. "$(dirname "$0")/lib/terminal.sh"

tm new-session -d -s prompt -x 120 -y 30 \
  "env HOME='$HOME' OVWIN_ROOT='$OVWIN_ROOT' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' XDG_DATA_HOME='$XDG_DATA_HOME' '$bin/ovhost'; echo EXIT=\$?; read wait"
wait_for "Command:"

# A module function, typed in capitals, then in lower case; a constant; a host function. A
# name completed whole gets a space after it.
tm send-keys -t prompt "(VEXT-STR-REP" Tab
wait_for "Command: (VEXT-STR-REPLACE"
tm send-keys -t prompt '"a" "o" "banana")' Enter
wait_for '"bonono"'
tm send-keys -t prompt "(vext-str-fi" Tab
wait_for "Command: (vext-str-find"
tm send-keys -t prompt '"z" "abcdefghijklmnopqrstuvwxyz")' Enter
wait_for "26"
tm send-keys -t prompt "(= 1 vext:ido" Tab
wait_for "Command: (= 1 vext:idok"
tm send-keys -t prompt ")" Enter
wait_for "Command: (= 1 vext:idok )"
tm send-keys -t prompt "(ovhost:doc-l" Tab
wait_for "Command: (ovhost:doc-list"
tm send-keys -t prompt ")" Enter
wait_for '("Untitled1.pln")'

tm send-keys -t prompt '(ovhost:help "VEXT-STR-FIND")' Enter
wait_for "(VEXT-STR-FIND find-what text [ignore-case [pattern-mode]])"
wait_for "Finds a text, or a pattern, in a text and answers the position of the first match."
tm send-keys -t prompt '(ovhost:help "VEXT-NOTHING")' Enter
wait_for "No help for VEXT-NOTHING."
tm send-keys -t prompt C-d
wait_for "EXIT=0"
echo "prompt completion: all checks passed"
