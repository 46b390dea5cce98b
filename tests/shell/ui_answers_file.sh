# ovhost --answers FILE: the answers in a file answer a script's dialogs in order; a file
# that does not read stops ovhost before anything runs, and answers nobody asked for are
# reported.
set -eu
bin="$1"
dir="$OVTEST_TMP"
mkdir -p "$dir/folder"
cat > "$dir/answers.txt" <<ANSWERS
# The message box, then the text editor, then the folder picker.
button No
type "  two words  "
ok
folder $dir/folder
ANSWERS
cat > "$dir/script.lsp" <<'SCRIPT'
(princ (strcat "\nbox " (itoa (VEXT-UI-MESSAGE "Go on?" "Job" Vext:YESNO))))
(princ (strcat "\ntext [" (VEXT-UI-TXTED "old") "]"))
(princ (strcat "\nfolder " (VEXT-UI-PICKDIR "Where?")))
(princ (strcat "\nleft " (itoa (length (ovhost:answers-pending))) "\n"))
SCRIPT
out=$("$bin/ovhost" --answers "$dir/answers.txt" "$dir/script.lsp" 2>&1)
expect() {
  case "$out" in *"$1"*) ;; *) echo "FAIL: expected '$1' in: $out"; exit 1 ;; esac
}
expect "box 7"
expect "text [  two words  ]"
expect "folder Z:$(printf '%s' "$dir/folder" | tr '/' '\\')"
expect "left 0"

# A second file adds to the first; an answer left over is reported when ovhost ends.
printf 'ok\n' > "$dir/more.txt"
out=$("$bin/ovhost" --answers "$dir/answers.txt" --answers "$dir/more.txt" "$dir/script.lsp" 2>&1)
expect "left 1"
expect "ovhost: 1 queued answer was not used"

# A file that does not read: status 2, the line and the reason, and nothing runs.
printf 'button Yes\nbuton No\n' > "$dir/bad.txt"
set +e
out=$("$bin/ovhost" --answers "$dir/bad.txt" "$dir/script.lsp" 2>&1)
status=$?
set -e
[ $status -eq 2 ] || { echo "FAIL bad answers: status $status: $out"; exit 1; }
expect "bad.txt, line 2: unknown answer kind \"buton\""
case "$out" in *"box "*) echo "FAIL the script ran: $out"; exit 1 ;; esac
set +e
out=$("$bin/ovhost" --answers "$dir/none.txt" "$dir/script.lsp" 2>&1)
status=$?
set -e
[ $status -eq 2 ] || { echo "FAIL missing answers: status $status"; exit 1; }
expect "cannot read"
echo "ui answers file: all checks passed"
