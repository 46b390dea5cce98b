# Without its resource library the module refuses to load: the host reports it, and nothing
# of the module is defined. The host and the module are copied to a folder without
# OvSolvoRes.dll, so neither the executable's folder nor the current folder holds it.
set -eu
bin="$1"
dir="$OVTEST_TMP/alone"
mkdir -p "$dir"
cp "$bin/ovhost" "$bin/libovwin.so" "$bin/libovhostcore.so" "$bin/vextutil.ovx" "$dir/"
cd "$dir"
if out=$(PATH=/usr/bin:/bin ./ovhost --no-default-modules \
    -e '(ovhost:module-load "vextutil.ovx")' 2>&1); then
  echo "FAIL: the module loaded without its resource library: $out"
  exit 1
fi
case "$out" in
  *"refused to start"*) ;;
  *) echo "FAIL: unexpected output: $out"; exit 1 ;;
esac
res=$(PATH=/usr/bin:/bin ./ovhost --no-default-modules -q -e \
  '(list (vl-catch-all-error-p (vl-catch-all-apply (quote ovhost:module-load) (list "vextutil.ovx"))) (type VEXT-UTIL-VER) (ovhost:modules))')
[ "$res" = "(T nil nil)" ] || { echo "FAIL: after refusal: $res"; exit 1; }

# With the resource library beside the host the same copy loads.
cp "$bin/OvSolvoRes.dll" "$dir/"
res=$(PATH=/usr/bin:/bin ./ovhost --no-default-modules -q -e \
  '(progn (ovhost:module-load "vextutil.ovx") (VEXT-UTIL-VER))')
[ "$res" = "1.38" ] || { echo "FAIL: with the library: $res"; exit 1; }
echo "ok"
