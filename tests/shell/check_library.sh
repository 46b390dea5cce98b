# The end-to-end tests' assertions can fail: a failed check, and a script that ran no check
# at all, end ovhost with status 1; a script whose checks all pass ends with 0.
set -eu
bin="$1"
lib="$(cd "$(dirname "$0")/../lisp/lib" && pwd)/check.lsp"
dir="$OVTEST_TMP"

run() {  # name, script body, expected status, text the output must hold
  printf '(load "%s")\n%s\n(check-done)\n' "$lib" "$2" > "$dir/$1.lsp"
  set +e
  out=$("$bin/ovhost" --no-default-modules "$dir/$1.lsp" 2>&1)
  status=$?
  set -e
  [ "$status" -eq "$3" ] || { echo "FAIL $1: exit status $status, expected $3: $out"; exit 1; }
  case "$out" in
    *"$4"*) ;;
    *) echo "FAIL $1: expected '$4' in: $out"; exit 1 ;;
  esac
}

run passing '(check "one" 1 1) (check-true "true" T)' 0 "2 checks, 0 failed"
run failing '(check "one" 1 2)' 1 "FAIL one: expected 1, got 2"
run no_checks '(setq x 1)' 1 "FAIL: the script ran no check"
echo ok
