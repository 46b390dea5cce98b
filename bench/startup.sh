#!/bin/sh
# Start-up cost of ovhost: the wall time of ovhost running an empty script with the module
# loaded, against `sh -c true`, both run N times in turn (default 200).
#   bench/startup.sh BIN-DIR [N]
set -eu
bin="${1:?usage: startup.sh BIN-DIR [N]}"
n="${2:-200}"
script=$(mktemp /tmp/ovhost-empty.XXXXXX.lsp)
trap 'rm -f "$script"' EXIT
now() { date +%s%N; }
run() {  # command... ; prints nanoseconds for n runs
  s=$(now); i=0
  while [ $i -lt "$n" ]; do "$@" >/dev/null; i=$((i + 1)); done
  echo $(( $(now) - s ))
}
run "$bin/ovhost" -q "$script" >/dev/null  # warm the caches
a=$(run "$bin/ovhost" -q "$script")
b=$(run sh -c true)
echo "ovhost empty script: $((a / n / 1000)) us per run"
echo "sh -c true:          $((b / n / 1000)) us per run"
awk -v a="$a" -v b="$b" 'BEGIN { printf "ratio ovhost / sh:   %.1f\n", a / b }'
