#!/bin/sh
# A writer of registry values and INI keys is killed with SIGKILL at pseudo-random moments
# (a fixed seed, so every run kills at the same delays), many times over one registry and
# one INI file. Afterwards the hives must pass SQLite's integrity check, the INI file must
# parse, and every write the writer had acknowledged in its journal must be there.
set -eu
bin=$1
work=${OVTEST_TMP:?run through tests/run-isolated}
ini="$work/crash.ini"
journal="$work/journal"
first=0
delays=$(awk 'BEGIN { srand(20261222); for (k = 0; k < 30; k++) printf "%.3f\n", 0.05 + rand() * 0.25 }')
for delay in $delays; do
  "$bin/reg_writer" crash "$ini" "$journal" "$first" &
  pid=$!
  sleep "$delay"
  if kill -9 "$pid" 2>/dev/null; then
    wait "$pid" || true
  else
    # It ended before it was killed: only a failure ends it.
    wait "$pid" || { echo "writer failed on its own" >&2; exit 1; }
  fi
  first=$((first + 1000000))
done
# One clean run after the last kill: it must also clear what the killed writers left.
"$bin/reg_writer" crash "$ini" "$journal" "$first" 3
"$bin/reg_crash_check" "$ini" "$journal"
