# Helpers of the terminal tests, sourced with $session and $OVTEST_TMP set: a tmux server of
# the test's own, the screen of its session, and waits for a text on the screen, bounded,
# that show the screen when they fail. Nothing waits for a time.
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (scripts/setup installs it)"; exit 1; }
sock="$OVTEST_TMP/tmux.sock"
tm() { tmux -f /dev/null -S "$sock" "$@"; }
trap 'tm kill-server 2>/dev/null || true' EXIT

screen() { tm capture-pane -p -t "$session"; }
fail() {
  echo "FAIL: $1"
  echo "---- the screen:"
  screen
  exit 1
}
# Waits until the screen shows a text, for at most 60 seconds.
wait_for() {
  n=0
  until screen | grep -qF -- "$1"; do
    n=$((n + 1))
    [ $n -le 1200 ] || fail "the screen never showed '$1'"
    sleep 0.05
  done
}
