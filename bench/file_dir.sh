#!/bin/sh
# VEXT-FILE-DIR of "*.txt" through a generated tree of 100 000 files in 5 000 folders (20
# files a folder, 15 of them .txt), from LISP in ovhost, against `find DIR -name '*.txt'`
# on the same tree in the same run. Both are run once to warm the caches, then R times in
# turn (default 5); the best time of each counts. Prints the times, the ratio and the peak
# memory of each. Run it on a build without sanitizers.
#   bench/file_dir.sh BIN-DIR [R]
set -eu
bin="${1:?usage: file_dir.sh BIN-DIR [R]}"
rounds="${2:-5}"
work=$(mktemp -d "${TMPDIR:-/tmp}/ovbench-dir.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/tree"

# 50 folders of 99 folders each: 5 000 folders, 20 files in each.
python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
os.mkdir(root)
folders = []
for i in range(50):
    top = os.path.join(root, "group%02d" % i)
    os.mkdir(top)
    folders.append(top)
    for j in range(99):
        sub = os.path.join(top, "part %02d" % j)
        os.mkdir(sub)
        folders.append(sub)
for f in folders:
    for k in range(20):
        name = ("item%02d.txt" if k < 15 else "item%02d.dat") % k
        open(os.path.join(f, name), "w").close()
print("%d folders, %d files" % (len(folders), 20 * len(folders)), file=sys.stderr)
PY

script="$work/dir.lsp"
cat > "$script" <<LSP
(setq found (VEXT-FILE-DIR "*.txt" 0 "Z:$tree"))
(princ (strcat "\nlisted " (itoa (length found)) "\n"))
LSP
empty="$work/empty.lsp"
echo '(princ)' > "$empty"

now() { date +%s%N; }
# Best wall time in nanoseconds of R runs, and the peak resident size in KiB of the last.
measure() {
  best=0
  r=0
  while [ $r -lt "$rounds" ]; do
    s=$(now)
    /usr/bin/time -f %M -o "$work/rss" "$@" >"$work/out"
    t=$(( $(now) - s ))
    if [ $best -eq 0 ] || [ $t -lt $best ]; then best=$t; fi
    r=$((r + 1))
  done
  echo "$best $(cat "$work/rss")"
}

find "$tree" -name '*.txt' >/dev/null
"$bin/ovhost" "$script" >/dev/null
set -- $(measure find "$tree" -name '*.txt'); find_ns=$1; find_kb=$2
found_by_find=$(wc -l <"$work/out")
set -- $(measure "$bin/ovhost" "$script"); dir_ns=$1; dir_kb=$2
listed=$(tr -d '\n' <"$work/out" | sed 's/.*listed \([0-9]*\).*/\1/')
set -- $(measure "$bin/ovhost" "$empty"); empty_ns=$1; empty_kb=$2

echo "find -name '*.txt':         $((find_ns / 1000000)) ms, peak $((find_kb / 1024)) MiB, $found_by_find names"
echo "ovhost VEXT-FILE-DIR:       $((dir_ns / 1000000)) ms, peak $((dir_kb / 1024)) MiB, $listed names"
echo "ovhost empty script:        $((empty_ns / 1000000)) ms, peak $((empty_kb / 1024)) MiB"
awk -v d="$dir_ns" -v f="$find_ns" -v e="$empty_ns" 'BEGIN {
  printf "ratio VEXT-FILE-DIR / find: %.2f (%.2f without ovhost start-up)\n", d / f, (d - e) / f }'
