# A private PulseAudio with a null sink and source, for audio tests on a machine without a sound
# server. Sourced by scripts; sets PULSE_SERVER while it runs.

start_private_sound_server() {
  if [ -n "${PULSE_SERVER:-}" ] || ! command -v pulseaudio >/dev/null; then
    return 0
  fi
  SOUND_DIR=$(mktemp -d)
  if pulseaudio -D -n --exit-idle-time=-1 --daemonize=yes --use-pid-file=no \
      --log-target=file:"$SOUND_DIR/pulse.log" \
      --load="module-native-protocol-unix socket=$SOUND_DIR/pa.sock auth-anonymous=1" \
      --load="module-null-sink sink_name=ci_sink" \
      --load="module-null-source source_name=ci_source" 2>"$SOUND_DIR/start.log"; then
    for _ in $(seq 50); do
      [ -S "$SOUND_DIR/pa.sock" ] && break
      sleep 0.1
    done
    export PULSE_SERVER="unix:$SOUND_DIR/pa.sock"
    SOUND_PID=$(pgrep -n -f "socket=$SOUND_DIR/pa.sock" || true)
  else
    echo "note: no private sound server could start; audio tests will skip ($(tail -1 "$SOUND_DIR/start.log"))"
  fi
}

stop_private_sound_server() {
  if [ -n "${SOUND_PID:-}" ]; then
    kill "$SOUND_PID" 2>/dev/null || true
  fi
  [ -n "${SOUND_DIR:-}" ] && rm -rf "$SOUND_DIR"
  return 0
}
