#!/bin/sh
# Opening and saving a drawing of 100 000 entities, against Python's json module loading
# and dumping (json.dumps, its C encoder) the same file, timed as whole commands with hyperfine (minimum, median and
# maximum of each, and their ratio); then 10 000 VEXT-VAR-SETVAR and VEXT-VAR-GETVAR in
# the drawing store, less an empty run of the host.
#
#   sh bench/drawing_files.sh [BIN_DIR] [RUNS]
set -eu
bin=${1:-build-release/bin}
runs=${2:-10}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/bench_drawing.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export HOME="$work" OVWIN_ROOT="$work/ovwin" OVWIN_DESKTOP=scripted
python=/usr/bin/python3

# 100 000 entities of every modelled kind, in rotation, written by the host itself.
cat > "$work/make.lsp" <<LISP
(setq i 0)
(repeat 12500
  (entmake (list '(0 . "LINE") (list 10 i 0.5) (list 11 (+ i 1) 2.25 1)))
  (entmake (list '(0 . "CIRCLE") (list 10 i i) (cons 40 (+ 1 (* i 0.001)))))
  (entmake (list '(0 . "ARC") (list 10 i 1) '(40 . 2.5) '(50 . 0.25) '(51 . 3.0)))
  (entmake (list '(0 . "POLYLINE") '(70 . 1) (list 10 i 0) '(42 . 0.5) (list 10 i 3) (list 10 (+ i 2) 3)))
  (entmake (list '(0 . "ELLIPSE") (list 10 i 0) '(11 3 0 0) '(40 . 0.5)))
  (entmake (list '(0 . "SPLINE") '(71 . 2) '(40 . 0) '(40 . 0) '(40 . 0) '(40 . 1) '(40 . 1) '(40 . 1)
                 (list 10 i 0 0) (list 10 i 1 0) (list 10 (+ i 1) 0 0)))
  (entmake (list '(0 . "POINT") (list 10 i i i)))
  (entmake (list '(0 . "TEXT") (list 10 i 0) '(40 . 2.5) (cons 1 (strcat "Label " (itoa i)))))
  (setq i (1+ i)))
(command "SAVEAS" "$work/big.pln")
LISP
"$bin/ovhost" -q --no-default-modules "$work/make.lsp"
echo "drawing: $(wc -c < "$work/big.pln") bytes, 100000 entities"

cat > "$work/peer.py" <<PY
import json
with open("$work/big.pln", encoding="utf-8") as f:
    drawing = json.load(f)
with open("$work/peer-out.pln", "w", encoding="utf-8") as f:
    f.write(json.dumps(drawing))
PY

echo "(command \"SAVEAS\" \"$work/out.pln\")" > "$work/save.lsp"
hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/open_save.json" \
  -n ovhost "$bin/ovhost -q --no-default-modules --open $work/big.pln $work/save.lsp" \
  -n python "$python $work/peer.py" >/dev/null
cmp -s "$work/big.pln" "$work/out.pln" && echo "the saved drawing is the same bytes as the opened one"

cat > "$work/vars.lsp" <<LISP
(setq i 0)
(repeat 10000 (VEXT-VAR-SETVAR (strcat "V" (itoa (rem i 100))) i 1) (setq i (1+ i)))
(setq i 0 n 0)
(repeat 10000 (if (VEXT-VAR-GETVAR (strcat "V" (itoa (rem i 100))) 1) (setq n (1+ n))) (setq i (1+ i)))
(if (/= n 10000) (exit))
LISP
echo '(princ)' > "$work/empty.lsp"
hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/vars.json" \
  -n vars "$bin/ovhost -q $work/vars.lsp" -n empty "$bin/ovhost -q $work/empty.lsp" >/dev/null

"$python" - "$work/open_save.json" "$work/vars.json" <<'PY'
import json, statistics, sys
def times(path):
    return {r["command"]: sorted(r["times"]) for r in json.load(open(path))["results"]}
def row(name, t):
    return f"{name:>8}: min {t[0]*1000:8.1f} ms  median {statistics.median(t)*1000:8.1f} ms  max {t[-1]*1000:8.1f} ms"
a = times(sys.argv[1])
print("open and save of 100 000 entities, against json.load and json.dump of the same file:")
print(row("ovhost", a["ovhost"]))
print(row("python", a["python"]))
pairs = sorted(x / y for x, y in zip(a["ovhost"], a["python"]))
print(f"   ratio: min {min(pairs):.2f}  median {statistics.median(pairs):.2f}  max {max(pairs):.2f}"
      f"  (ovhost / python; the goal is at most 0.5)")
v = times(sys.argv[2])
work = [x - statistics.median(v["empty"]) for x in v["vars"]]
work.sort()
print("10 000 VEXT-VAR-SETVAR then 10 000 VEXT-VAR-GETVAR in the drawing store, less start-up:")
print(f"   min {work[0]*1000:.1f} ms  median {statistics.median(work)*1000:.1f} ms  max {work[-1]*1000:.1f} ms"
      f"  ({statistics.median(work)/20000*1e6:.1f} us a call)")
PY
