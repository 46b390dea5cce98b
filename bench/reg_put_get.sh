#!/bin/sh
# 10 000 VEXT-REG-PUT and then 10 000 VEXT-REG-GET of distinct values from LISP (one write
# transaction per PUT), against the same count of inserts and then selects through the
# sqlite3 command-line tool, each phase in one transaction. Prints the times and ratios; the
# start-up of each program (an empty run) is measured and taken off.
#
#   sh bench/reg_put_get.sh [BIN_DIR] [COUNT]
set -eu
bin=${1:-build-rel/bin}
count=${2:-10000}
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_reg.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export HOME="$work" OVWIN_ROOT="$work/ovwin" OVWIN_DESKTOP=scripted
unset OVWIN_REGISTRY_DIR OVWIN_HKLM_WRITABLE

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc -l; }
run() { s=$(now); "$@" >/dev/null; e=$(now); elapsed "$s" "$e"; }

echo '(princ)' > "$work/empty.lsp"
cat > "$work/put.lsp" <<LISP
(setq i 0)
(repeat $count
  (VEXT-REG-PUT "HKEY_CURRENT_USER\\\\Software\\\\Bench" (strcat "v" (itoa i)) i)
  (setq i (1+ i)))
LISP
cat > "$work/get.lsp" <<LISP
(setq i 0 sum 0)
(repeat $count
  (setq sum (+ sum (VEXT-REG-GET "HKEY_CURRENT_USER\\\\Software\\\\Bench" (strcat "v" (itoa i))))
        i (1+ i)))
(if (/= sum (/ (* $count (1- $count)) 2)) (exit))
LISP
awk -v n="$count" 'BEGIN {
  print "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
  print "CREATE TABLE vals(name TEXT PRIMARY KEY, value INTEGER);"
  print "BEGIN;"
  for (i = 0; i < n; i++) printf "INSERT INTO vals VALUES(%cv%d%c, %d);\n", 39, i, 39, i
  print "COMMIT;" }' > "$work/insert.sql"
awk -v n="$count" 'BEGIN {
  print "BEGIN;"
  for (i = 0; i < n; i++) printf "SELECT value FROM vals WHERE name = %cv%d%c;\n", 39, i, 39
  print "COMMIT;" }' > "$work/select.sql"

base=$(run "$bin/ovhost" "$work/empty.lsp")
put=$(run "$bin/ovhost" "$work/put.lsp")
get=$(run "$bin/ovhost" "$work/get.lsp")
sqlbase=$(run sqlite3 "$work/empty.db" "SELECT 1;")
ins=$(run sqlite3 "$work/bench.db" ".read $work/insert.sql")
sel=$(run sqlite3 "$work/bench.db" ".read $work/select.sql")

put=$(elapsed "$base" "$put"); get=$(elapsed "$base" "$get")
ins=$(elapsed "$sqlbase" "$ins"); sel=$(elapsed "$sqlbase" "$sel")
printf 'ovhost start-up %.3f s, sqlite3 start-up %.3f s (taken off below)\n' "$base" "$sqlbase"
printf '%d VEXT-REG-PUT  %.3f s   %d inserts (one transaction)  %.3f s   ratio %.1f\n' \
  "$count" "$put" "$count" "$ins" "$(echo "$put / $ins" | bc -l)"
printf '%d VEXT-REG-GET  %.3f s   %d selects (one transaction)  %.3f s   ratio %.1f\n' \
  "$count" "$get" "$count" "$sel" "$(echo "$get / $sel" | bc -l)"
