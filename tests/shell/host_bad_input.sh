# Malformed LISP never crashes the host: each script ends with a clear error and exit status
# 1, and a good script still exits 0.
set -eu
bin="$1"
dir="$OVTEST_TMP"
ovhost() { "$bin/ovhost" --no-default-modules "$@"; }

expect_error() {  # name, script text, part of the expected message
  printf '%s' "$2" > "$dir/bad.lsp"
  set +e
  out=$(ovhost "$dir/bad.lsp" 2>&1)
  status=$?
  set -e
  if [ $status -ne 1 ]; then
    echo "FAIL $1: exit status $status: $out"
    exit 1
  fi
  case "$out" in
    *"; error:"*"$3"*) ;;
    *) echo "FAIL $1: expected an error about '$3', got: $out"; exit 1 ;;
  esac
}

expect_error "unbalanced" '(princ (strcat "a" "b")' ""
expect_error "extra paren" '(princ 1))' ""
expect_error "bad escape" '(princ "a\qb")' ""
expect_error "unterminated string" '(princ "abc' ""
expect_error "huge number" '(princ 1e999999)' ""
expect_error "deep recursion" '(defun f (n) (1+ (f n))) (f 1)' "stack"
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "("; printf "list"; for (i = 0; i < 100000; i++) printf ")"; }' > "$dir/deep.lsp"
set +e
out=$(ovhost "$dir/deep.lsp" 2>&1)
status=$?
set -e
[ $status -eq 1 ] || { echo "FAIL deep nesting: exit status $status"; exit 1; }
case "$out" in *"; error:"*) ;; *) echo "FAIL deep nesting: $out"; exit 1 ;; esac

# A large integer literal reads as a real, as the dialect does.
printf '(princ (type 3000000000))' > "$dir/big.lsp"
out=$(ovhost "$dir/big.lsp")
[ "$out" = "REAL" ] || { echo "FAIL big integer: $out"; exit 1; }

printf '(princ "fine")' > "$dir/good.lsp"
out=$(ovhost "$dir/good.lsp")
[ "$out" = "fine" ] || { echo "FAIL good script: $out"; exit 1; }
"$bin/ovhost" --version | grep -q "ovhost" || { echo "FAIL --version"; exit 1; }
"$bin/ovhost" --help | grep -q "usage" || { echo "FAIL --help"; exit 1; }
set +e
"$bin/ovhost" --bogus >/dev/null 2>&1
status=$?
set -e
[ $status -eq 2 ] || { echo "FAIL unknown option: $status"; exit 1; }
echo ok
