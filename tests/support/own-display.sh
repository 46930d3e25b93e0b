#!/usr/bin/env bash
# Runs a command on an X display of its own, for tests that need a real window
# system: a new Xvfb server that picks a free display number itself
# (-displayfd, so tests started at the same moment never race for one), with a
# home and runtime folder of its own. All of it goes when the command ends.
#
# usage: tests/support/own-display.sh command [arguments...]
set -euo pipefail
work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/home" "$work/runtime"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
# Xvfb writes the display number and a newline once it takes connections.
for _ in $(seq 200); do
  if [ "$(wc -l < "$work/display")" -ge 1 ]; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then break; fi
  sleep 0.05
done
display=$(head -n 1 "$work/display")
if [ -z "$display" ]; then
  echo "own-display: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

status=0
HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
