#!/usr/bin/env bash
# Shows the sample window on a virtual X server and saves its picture into the test output
# directory. Skips (exit 77) when no virtual X server is installed.
set -euo pipefail
sample="$1"
out="$2"
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed; no screenshot taken."
  exit 77
fi
mkdir -p "$out"
unset WAYLAND_DISPLAY
work="$(mktemp -d)"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display itself and names it once it accepts clients. Guessing a free
# number first (as xvfb-run -a does) races every other virtual X server started on the machine.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
display=""
if ! read -r -t 30 display <"$work/display" || [ -z "$display" ]; then
  echo "FAIL: the virtual X server did not start: $(tail -3 "$work/xvfb.log")"
  exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$sample" "$out/window_base_sample.png"
