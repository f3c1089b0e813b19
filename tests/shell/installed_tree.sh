#!/usr/bin/env bash
# Installs the build into a fresh prefix and starts the program from it:
#   1. the libraries resolve through the RPATH alone (no LD_LIBRARY_PATH);
#   2. in a writable tree the program writes its log below the tree itself;
#   3. in a tree it cannot write (as a system-wide install is), it moves conf/, log/ and temp/ to
#      the per-user tree and links res/ and styles/ into the installed one.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
chmod 755 "$work"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
program="$prefix/bin/sightbox"
[ -x "$program" ] || fail "no bin/sightbox in the installed tree"
readelf -d "$program" | grep -q 'R.*PATH.*\$ORIGIN/../lib' || fail "bin/sightbox has no \$ORIGIN/../lib RPATH"
if env -u LD_LIBRARY_PATH ldd "$program" | grep -q 'not found'; then
  env -u LD_LIBRARY_PATH ldd "$program" | grep 'not found'
  fail "libraries not found without LD_LIBRARY_PATH"
fi

# Whatever the build lays out for the program to load must be installed as well.
for dir in res styles/default; do
  if [ -n "$(ls -A "$build/tree/$dir" 2>/dev/null)" ]; then
    diff -rq "$build/tree/$dir" "$prefix/$dir" >/dev/null || fail "$dir differs between the build tree and the installed tree"
  fi
done

instance="sightbox-install-test-$$"
# The program stays in its login dialog once start-up is through; everything checked here is
# done and logged before that ("Style sheet applied"), so the run ends there.
run() { # run AS_USER HOME [LOCALE] -- started from / so that nothing depends on the caller's directory
  local user="$1" home="$2" locale="${3:-C.UTF-8}"
  local -a as=()
  if [ "$user" != "self" ]; then as=(setpriv --reuid="$user" --regid="$user" --clear-groups); fi
  (cd / && exec env -u LD_LIBRARY_PATH HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
     SIGHTBOX_INSTANCE_NAME="$instance" QT_QPA_PLATFORM=offscreen LC_ALL="$locale" LANG="$locale" LANGUAGE= "${as[@]}" "$program") &
  local pid=$! reached=0 status=0
  for _ in $(seq 1 300); do
    if grep -qs "Style sheet applied" "$prefix"/log/*.log "$home"/data/sightbox/log/*.log; then
      reached=1
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" || status=$?
  [ "$reached" = 1 ] && return 0
  echo "start-up did not reach the login (exit status $status)"
  return 1
}

echo "== writable tree"
home1="$work/home1"; mkdir -p "$home1"
run self "$home1" fr_FR.UTF-8 || fail "the program ended with $? in a writable tree"
ls "$prefix"/log/*.log >/dev/null 2>&1 || fail "no log file in $prefix/log"
grep -q "started in $prefix/bin" "$prefix"/log/*.log || fail "the log does not show $prefix/bin as working directory"
for dir in conf temp; do [ -d "$prefix/$dir" ] || fail "$prefix/$dir not created"; done
grep -q "sightbox_fr.qm" "$prefix"/log/*.log || fail "a French system did not look for the French translation"
rm -f "$prefix"/log/*.log
run self "$home1" es_ES.UTF-8 || fail "the program ended with $? on a Spanish system"
! grep -q "Translation" "$prefix"/log/*.log || fail "a Spanish system looked for a translation"
[ ! -e "$home1/data/sightbox" ] || fail "a per-user tree was made although the installed tree is writable"

echo "== read-only tree"
rm -rf "$prefix/log" "$prefix/conf" "$prefix/temp"
home2="$work/home2"; mkdir -p "$home2"
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "SKIP: setpriv missing for the read-only case"; exit 0; }
  user=65534 # nobody: cannot write the root-owned tree
  chown -R "$user" "$home2"
else
  user=self
  chmod -R a-w "$prefix"
fi
run "$user" "$home2" || fail "the program ended with $? in a read-only tree"
chmod -R u+w "$prefix" 2>/dev/null || true
tree="$home2/data/sightbox"
ls "$tree"/log/*.log >/dev/null 2>&1 || fail "no log file in the per-user tree $tree/log"
grep -q "is not writable" "$tree"/log/*.log || fail "the log does not say why the per-user tree is used"
for dir in bin conf temp; do [ -d "$tree/$dir" ] || fail "$tree/$dir not created"; done
[ "$(readlink "$tree/res")" = "$prefix/res" ] || fail "$tree/res does not link to $prefix/res"
[ "$(readlink "$tree/styles")" = "$prefix/styles" ] || fail "$tree/styles does not link to $prefix/styles"
[ ! -e "$prefix/log" ] || fail "the read-only tree got a log directory"
[ "$(stat -c %a "$tree")" = 700 ] || fail "the per-user tree is not private to the user"
echo "installed tree: all checks passed"
