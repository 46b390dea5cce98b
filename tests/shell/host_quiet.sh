# Quiet leaves out only the echo of the command line (the prompt and the lines read at it):
# what a script prints, its messages and its "; error:" lines are still shown, and the exit
# status still tells an uncaught error.
set -eu
bin="$1"
dir="$OVTEST_TMP"
ovhost() { "$bin/ovhost" --no-default-modules "$@"; }

printf '(princ "hello")\n(car 1)\n(princ "never")\n' > "$dir/bad.lsp"
set +e
out=$(ovhost -q "$dir/bad.lsp" 2>&1)
status=$?
set -e
[ $status -eq 1 ] || { echo "FAIL: -q with an error: exit status $status: $out"; exit 1; }
case "$out" in
  hello*"; error:"*) ;;
  *) echo "FAIL: -q hid the script's output or its error: [$out]"; exit 1 ;;
esac
case "$out" in *never*) echo "FAIL: the script went on after its error: $out"; exit 1 ;; esac

# At the prompt, with input that is not a terminal: without -q the prompt and each line read
# are echoed; with -q only what the forms print and their values are shown.
printf '(princ "x")\n(+ 1\n2)\n' > "$dir/input.txt"
out=$(ovhost < "$dir/input.txt")
expected=$(printf 'Command: (princ "x")\nx"x"\nCommand: (+ 1\n(_> 2)\n3\nCommand: ')
[ "$out" = "$expected" ] || { echo "FAIL: prompt echo: [$out]"; exit 1; }
out=$(ovhost -q < "$dir/input.txt")
expected=$(printf 'x"x"\n3')
[ "$out" = "$expected" ] || { echo "FAIL: quiet prompt: [$out]"; exit 1; }
echo ok
