# Ctrl+C (SIGINT) while LISP runs is the user's break: a long pattern search stops with the
# break's message, the script ends there as after an error (exit status 1), and at the prompt
# the next line is read and runs. The signal is sent once ovhost has said it is searching,
# so it always finds the search running or about to run; the search itself would take
# minutes, so only the break can end it before the test's time-out.
set -eu
bin="$1"
dir="$OVTEST_TMP"
said="stopped by a user break"

cat > "$dir/slow.lsp" <<'LSP'
(setq as "a")
(repeat 12 (setq as (strcat as as)))
(princ "searching\n")
(VEXT-STR-FIND "\\(a*\\)\\1b" as nil T)
(princ "not reached\n")
LSP
# Waits until the file holds the text (the search has begun), at most about 60 s.
wait_for() {
  n=0
  until grep -q "$2" "$1" 2>/dev/null; do
    n=$((n + 1))
    [ $n -le 600 ] || { echo "FAIL: never saw '$2' in $1"; cat "$1"; exit 1; }
    sleep 0.1
  done
}

# Waits for ovhost to end and checks its exit status.
ends_with() {
  set +e
  wait "$pid"
  status=$?
  set -e
  [ $status -eq "$1" ] || { echo "FAIL: $2: exit status $status"; cat "$3"; exit 1; }
}

"$bin/ovhost" -q "$dir/slow.lsp" > "$dir/script.out" 2>&1 &
pid=$!
wait_for "$dir/script.out" searching
kill -INT "$pid"
ends_with 1 "a script after a break" "$dir/script.out"
grep -q "$said" "$dir/script.out" || { echo "FAIL: no break message"; cat "$dir/script.out"; exit 1; }
if grep -q "not reached" "$dir/script.out"; then
  echo "FAIL: the script went on after the break"; exit 1
fi

# At the prompt, on a pipe: the search stops and the next line still runs.
mkfifo "$dir/input"
"$bin/ovhost" -q < "$dir/input" > "$dir/prompt.out" 2>&1 &
pid=$!
exec 3> "$dir/input"
printf '(setq as "a")(repeat 12 (setq as (strcat as as)))(princ "searching\\n")(VEXT-STR-FIND "\\\\(a*\\\\)\\\\1b" as nil T)\n' >&3
wait_for "$dir/prompt.out" searching
kill -INT "$pid"
wait_for "$dir/prompt.out" "$said"
printf '(princ "after the break")\n' >&3
exec 3>&-
ends_with 0 "the prompt after a break" "$dir/prompt.out"
grep -q "after the break" "$dir/prompt.out" || { echo "FAIL: the prompt did not go on"; cat "$dir/prompt.out"; exit 1; }
echo ok
