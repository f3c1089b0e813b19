#!/usr/bin/env bash
# Shows the sample window on a virtual X server and saves its picture into the test output
# directory. Skips (exit 77) when no virtual X server is installed.
set -euo pipefail
sample="$1"
out="$2"
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SKIP: xvfb-run/Xvfb is not installed; no screenshot taken."
  exit 77
fi
mkdir -p "$out"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 800x600x24" "$sample" "$out/window_base_sample.png"
