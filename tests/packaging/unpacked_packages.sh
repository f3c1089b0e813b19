#!/usr/bin/env bash
# Unpacks the Debian packages in DIR into a scratch root (dpkg-deb -x; nothing on the machine
# changes) and starts what they hold from there, as an ordinary user (nobody, when run as root):
#   - the relay and the account server, far enough to answer on loopback (ports chosen at run time),
#     the relay by signing in a camera of the unpacked emulator;
#   - the program, from usr/bin/sightbox, far enough to show its login window, in a per-user tree
#     with the package's site settings (as root too, which must not write the packaged tree);
#   tests/packaging/unpacked_packages.sh DIR
set -euo pipefail
debs="$(cd "$1" && pwd)"
work="$(mktemp -d)"
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "${SIGHTBOX_KEEP_SCRATCH:-}" ]; then echo "scratch kept in $work"; return; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

root="$work/root"
mkdir -p "$root"
for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$root"; done

# The packaged files belong to root and cannot be written by the user who runs them (made
# read-only below when the test runs as an ordinary user).
as=()
if [ "$(id -u)" = 0 ]; then
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  owner=nobody:nogroup
else
  owner=""
fi
private_dir() { # a directory of the user the programs run as, private to them
  mkdir -p "$1"
  [ -z "$owner" ] || chown "$owner" "$1"
  chmod 700 "$1"
}

# Waits until FILE has a line matching PATTERN, while process PID lives; prints the line.
wait_for_line() {
  local file="$1" pattern="$2" pid="$3"
  for _ in $(seq 1 300); do
    if grep -hs -m1 -E "$pattern" $file; then return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -hs -m1 -E "$pattern" $file
}

run_as_user() { # run_as_user HOME OUTPUT -- COMMAND...: started from / in a clean environment
  local home="$1" output="$2"
  shift 3
  (cd / && exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" \
     XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" LANG=C.UTF-8 "${as[@]}" "$@" \
     >"$output" 2>&1) &
  pids+=($!)
}

echo "== libraries resolve from the unpacked paths"
for program in usr/lib/sightbox/bin/sightbox usr/bin/sightbox-verify usr/bin/sightbox-relay usr/bin/sightbox-accountd \
               usr/lib/sightbox-camsim/bin/camsim; do
  [ -x "$root/$program" ] || fail "$program is not in the packages"
  if env -u LD_LIBRARY_PATH ldd "$root/$program" | grep 'not found'; then fail "$program misses libraries"; fi
done

echo "== relay"
relay_out="$work/relay.out"
run_as_user "$work" "$relay_out" -- "$root/usr/bin/sightbox-relay" --listen 127.0.0.1:0
relay_pid=${pids[-1]}
line=$(wait_for_line "$relay_out" "listening on 127\.0\.0\.1:[0-9]+" "$relay_pid") || { cat "$relay_out"; fail "the relay did not listen"; }
relay_port=${line##*:}

echo "== emulator, registering a camera with the relay"
# The registration is the relay's answer: it signs the camera in after checking the camera's
# signature of its challenge.
camsim_state="$work/camsim-state"
private_dir "$camsim_state"
camsim_out="$work/camsim.out"
run_as_user "$work" "$camsim_out" -- env SIGHTBOX_DEPLOYMENT_INI=/nonexistent/deployment.ini SIGHTBOX_P2P_LAN_PORT=0 \
  SIGHTBOX_P2P_LOG=info "$root/usr/bin/sightbox-camsim" --state "$camsim_state" --audio none --loop-seconds 1 \
  --relay "127.0.0.1:$relay_port"
camsim_pid=${pids[-1]}
wait_for_line "$camsim_out" "registered with relay 127\.0\.0\.1:$relay_port" "$camsim_pid" >/dev/null ||
  { cat "$camsim_out" "$relay_out"; fail "the unpacked emulator did not register with the unpacked relay"; }

echo "== program"
# The site settings are the package's own file (its conf/ link points at /etc/sightbox, which in
# this scratch root is the unpacked one), naming the relay started above.
ln -sfn "$root/etc/sightbox" "$root/usr/lib/sightbox/conf.scratch"
mv -T "$root/usr/lib/sightbox/conf.scratch" "$root/usr/lib/sightbox/conf"
printf 'relay_hosts=127.0.0.1:%s\n' "$relay_port" >>"$root/etc/sightbox/deployment.ini"
[ -n "$owner" ] || chmod -R a-w "$root"

start_program() { # start_program NAME OWNER [as...]: from usr/bin/sightbox, up to its login window
  local name="$1" owner="$2"
  shift 2
  local home="$work/$name-home"
  private_dir "$home"
  private_dir "$home/runtime"
  local -a saved=("${as[@]}")
  as=("$@")
  run_as_user "$home" "$work/$name.out" -- env QT_QPA_PLATFORM=offscreen \
    SIGHTBOX_INSTANCE_NAME="sightbox-package-test-$name-$$" "$root/usr/bin/sightbox"
  as=("${saved[@]}")
  local pid=${pids[-1]} tree="$home/data/sightbox"
  if ! wait_for_line "$tree/log/*.log" "Showing the login window" "$pid" >/dev/null; then
    cat "$work/$name.out"; cat "$tree"/log/*.log 2>/dev/null || true
    fail "the unpacked program ($name) did not reach its login window"
  fi
  grep -q "started in $tree/bin" "$tree"/log/*.log || fail "the program ($name) did not run in the per-user tree $tree"
  [ "$(readlink "$tree/res")" = "$root/usr/lib/sightbox/res" ] || fail "$tree/res does not link into the package"
  grep -q "Style sheet applied" "$tree"/log/*.log || fail "the packaged style sheets were not applied"
  grep -q "P2P relay hosts: 127.0.0.1:$relay_port;" "$tree"/log/*.log || fail "the site's relay_hosts did not reach the P2P layer"
  for dir in log temp; do [ ! -e "$root/usr/lib/sightbox/$dir" ] || fail "the program ($name) wrote into the packaged tree"; done
}
start_program user "$owner" "${as[@]}"
# Root could write the packaged tree, but leaves it to the package all the same.
[ "$(id -u)" != 0 ] || start_program root ""

echo "== account server"
state="$work/accountd-state"
private_dir "$state"
accountd_out="$work/accountd.out"
run_as_user "$work" "$accountd_out" -- "$root/usr/bin/sightbox-accountd" --state "$state" --listen 127.0.0.1:0 --quiet
accountd_pid=${pids[-1]}
line=$(wait_for_line "$accountd_out" "listening on https://127\.0\.0\.1:[0-9]+" "$accountd_pid") || { cat "$accountd_out"; fail "the account server did not listen"; }
url=${line##* }
trust=$(grep -m1 "trust certificate" "$accountd_out" | sed 's/.*trust certificate //') || fail "no trust certificate line"
[ -f "$trust" ] || fail "the trust certificate $trust was not made"
# Without a session the camera list answers 401, over TLS checked against the server's own authority.
status=$(curl --silent --show-error --output /dev/null --write-out '%{http_code}' --cacert "$trust" \
           --noproxy '*' "$url/UserAccount/deviceList.php") || fail "no TLS answer from $url"
[ "$status" = 401 ] || fail "the camera list answered $status without a session (401 expected)"

echo "unpacked packages: all checks passed"
