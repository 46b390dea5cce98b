# The terminal driver as a person meets it: ovhost runs a script in tmux, the test reads the
# screen (capture-pane) and answers with keys (send-keys) as a person would: a message box,
# the text editor, the folder picker and both file dialogs, while the progress meter and the
# status window sit on the bottom lines, are redrawn in place and are cleared when they end.
# Every wait is for something to show on the screen, bounded; nothing waits for a time.
set -eu
bin="$1"
dir="$OVTEST_TMP"
session=ui
. "$(dirname "$0")/lib/terminal.sh"
# The screen's last line (the bottom row), and the one above it.
bottom() { screen | tail -n 1; }
above_bottom() { screen | tail -n 2 | head -n 1; }
shows() { screen | grep -qF -- "$1"; }

mkdir -p "$dir/work/alpha" "$dir/work/beta"
printf 'notes\n' > "$dir/work/notes.txt"
cat > "$dir/term.lsp" <<SCRIPT
(setq out (open "$dir/results.txt" "w"))
(defun result (name value) (write-line (strcat name " " (vl-prin1-to-string value)) out))
(VEXT-UI-PROGRESS "Working" 100)
(VEXT-UI-PROGRESS 40)
(VEXT-UI-STATUS (strcat "Reading files" (chr 27) "[2J") "Job")
(result "box" (VEXT-UI-MESSAGE "Go on with the job?" "Question" (+ Vext:YESNO Vext:ICONQUESTION)))
(VEXT-UI-PROGRESS 80)
(VEXT-UI-STATUS "Writing the report")
(result "text" (VEXT-UI-TXTED "hello" "Notes" "Your note:"))
(VEXT-UI-PROGRESS)
(VEXT-UI-STATUS)
(result "folder" (VEXT-UI-PICKDIR "Choose a folder" "$dir/work"))
(result "write" (VEXT-FILE-WRITEDIALOG "Save the report" "$dir/work/report" "txt" "report" 1))
(result "read" (VEXT-FILE-READDIALOG "Open the notes" "$dir/work/notes.txt" "txt" "notes" 0))
(close out)
SCRIPT

tm new-session -d -s ui -x 100 -y 30 \
  "env OVWIN_DESKTOP=terminal HOME='$HOME' OVWIN_ROOT='$OVWIN_ROOT' XDG_CONFIG_HOME='$XDG_CONFIG_HOME' XDG_DATA_HOME='$XDG_DATA_HOME' '$bin/ovhost' '$dir/term.lsp'; echo EXIT=\$?; read wait"

# The message box, with the meter and the status window on the two bottom lines.
wait_for "<[Y]es>"
shows "== Question ==" || fail "the box's caption"
shows "(?) Go on with the job?" || fail "the box's text and icon"
case "$(above_bottom)" in "Job: Reading files"*"[2J"*) ;; *) fail "the status window's line" ;; esac
case "$(bottom)" in "Working [########------------] 40%"*) ;; *) fail "the meter's line" ;; esac
tm send-keys -t ui y
wait_for "-> Yes"

# The text editor: the meter and the status window moved on in place.
wait_for "== Notes =="
wait_for "Working [################----] 80%"
case "$(bottom)" in "Working [################----] 80%"*) ;; *) fail "the meter redrawn in place" ;; esac
case "$(above_bottom)" in "Job: Writing the report"*) ;; *) fail "the status redrawn in place" ;; esac
shows "40%" && fail "the old meter is still on the screen"
shows "Reading files" && fail "the old status is still on the screen"
shows "Your note:" || fail "the label"
shows "> hello" || fail "the text to edit"
tm send-keys -t ui End " world" Enter
wait_for "-> OK"

# The folder picker; by now both status lines are gone.
wait_for "== Browse For Folder =="
shows "Working [" && fail "the meter was not cleared"
shows "Job:" && fail "the status window was not cleared"
shows "Choose a folder" || fail "the prompt"
wait_for "1  alpha"
tm send-keys -t ui 2 Enter
wait_for "\\work\\beta"
tm send-keys -t ui Enter

# The write dialog edits the default name; the read dialog takes its default.
wait_for "== Save the report =="
wait_for "File name: "
tm send-keys -t ui -- "-final" Enter
wait_for "== Open the notes =="
tm send-keys -t ui Enter
wait_for "EXIT=0"

win() { printf 'Z:%s' "$1" | tr '/' '\\' | sed 's/\\/\\\\/g'; }
expected="box 6
text \"hello world\"
folder \"$(win "$dir/work/beta")\"
write \"$(win "$dir/work/report-final.txt")\"
read \"$(win "$dir/work/notes.txt")\""
actual=$(cat "$dir/results.txt")
[ "$actual" = "$expected" ] || { echo "FAIL results:"; echo "$actual"; echo "expected:"; echo "$expected"; exit 1; }
[ ! -e "$dir/work/report-final.txt" ] || { echo "FAIL the write test left a file behind"; exit 1; }
echo "ui terminal: all checks passed"
