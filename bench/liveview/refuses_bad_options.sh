#!/bin/sh
# Runs the live-view benchmark with arguments it has no run for: it must stop at once with exit
# code 2 and a message that names the offending argument, instead of measuring something else.
# usage: refuses_bad_options.sh BENCHMARK EXPECTED-TEXT ARGUMENT...
bench=$1
expected=$2
shift 2
out=$("$bench" "$@" 2>&1)
rc=$?
if [ "$rc" -ne 2 ]; then
  echo "exit code $rc, not 2; output: $out"
  exit 1
fi
case $out in
  *"$expected"*) exit 0 ;;
  *) echo "the message does not name '$expected': $out"; exit 1 ;;
esac
