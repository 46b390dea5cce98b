# The module exports exactly its two entry points; everything else stays inside it.
set -eu
bin="$1"
exports=$(nm -D --defined-only "$bin/vextutil.ovx" | awk '{print $3}' | sort | tr '\n' ' ')
[ "$exports" = "ovrxEntryPoint ovrxGetApiVersion " ] || {
  echo "FAIL: exported: $exports"
  exit 1
}
echo ok
