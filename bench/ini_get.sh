#!/bin/sh
# 1 000 VEXT-INI-GET of keys of a 5 000-line INI file from LISP, against Python's
# configparser reading the same file and looking up the same keys. Prints the times and
# the ratio; the start-up of each program (an empty run) is measured and taken off.
#
#   sh bench/ini_get.sh [BIN_DIR]
set -eu
bin=${1:-build-rel/bin}
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_ini.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export HOME="$work" OVWIN_ROOT="$work/ovwin" OVWIN_DESKTOP=scripted

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
run() { s=$(now); "$@" >/dev/null; e=$(now); elapsed "$s" "$e"; }

# 50 sections of 99 keys: 5 000 lines with the headers.
awk 'BEGIN { for (s = 0; s < 50; s++) { printf "[Section%d]\n", s
  for (k = 0; k < 99; k++) printf "key%d = value %d.%d\n", k, s, k } }' > "$work/big.ini"
echo '(princ)' > "$work/empty.lsp"
cat > "$work/get.lsp" <<LISP
(setq i 0 n 0)
(repeat 1000
  (if (VEXT-INI-GET "$work/big.ini" (strcat "Section" (itoa (rem i 50)))
                    (strcat "key" (itoa (rem (* i 7) 99))))
    (setq n (1+ n)))
  (setq i (1+ i)))
(if (/= n 1000) (exit))
LISP
cat > "$work/get.py" <<PY
import configparser
c = configparser.ConfigParser(interpolation=None)
c.read("$work/big.ini")
n = 0
for i in range(1000):
    if c.get("Section%d" % (i % 50), "key%d" % ((i * 7) % 99)):
        n += 1
assert n == 1000
PY
echo 'pass' > "$work/empty.py"

base=$(run "$bin/ovhost" "$work/empty.lsp")
lisp=$(run "$bin/ovhost" "$work/get.lsp")
pybase=$(run python3 "$work/empty.py")
py=$(run python3 "$work/get.py")
lisp=$(elapsed "$base" "$lisp"); py=$(elapsed "$pybase" "$py")
printf 'ovhost start-up %.3f s, python3 start-up %.3f s (taken off below)\n' "$base" "$pybase"
printf '1000 VEXT-INI-GET  %.4f s   configparser read + 1000 gets  %.4f s   ratio %.2f\n' \
  "$lisp" "$py" "$(echo "$lisp / $py" | bc -l)"
