#!/usr/bin/env bash
# Runs the dialog placement probe on a virtual X server under a window manager (Openbox), where
# the toolkit's own centring put the program's dialogs at the screen's corner. Skips (exit 77)
# when no virtual X server or no Openbox is installed.
set -euo pipefail
probe="$1"
for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed."
    exit 77
  fi
done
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
# The server picks a free display itself and names it once it accepts clients.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
display=""
if ! read -r -t 30 display <"$work/display" || [ -z "$display" ]; then
  echo "FAIL: the virtual X server did not start: $(tail -3 "$work/xvfb.log")"
  exit 1
fi
export DISPLAY=":$display"
# Openbox starts the probe once it manages the screen and ends when the probe has run; it keeps
# its settings and session in the home directory: a private one.
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" PROBE="$probe" RESULT="$work/result"
HOME="$work" XDG_CONFIG_HOME="$work/config" openbox --sm-disable \
  --startup 'sh -c "\"$PROBE\"; echo \$? > \"$RESULT\"; openbox --exit"' >"$work/openbox.log" 2>&1 || true
if [ ! -s "$work/result" ]; then
  echo "FAIL: the probe did not run under the window manager: $(tail -5 "$work/openbox.log")"
  exit 1
fi
cat "$work/openbox.log" | grep -v "^Openbox-Message" || true
exit "$(cat "$work/result")"
