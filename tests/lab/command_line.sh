#!/usr/bin/env bash
# What swarm-lab promises as a program. Usage: command_line.sh LAB CASE
set -euo pipefail
lab=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

same_capture() {
  printf '%s\n' 'ring 3' 'impair s1:1 lose=10 delay=5ms' 'on all' 'run 45s' >ring.lab
  "$lab" --seed 7 --dir first ring.lab
  "$lab" --seed 7 --dir second ring.lab
  "$lab" --seed 8 --dir other ring.lab
  test "$(stat -c %s first/cables.pcap)" -gt 100000
  test -s first/s1/nvram
  cmp first/cables.pcap second/cables.pcap
  if cmp -s first/cables.pcap other/cables.pcap; then return 1; fi
}

leaves_nothing() {
  mkdir scratch
  printf '%s\n' 'ring 3' 'on all' 'run 100000m' >long.lab
  TMPDIR=$work/scratch "$lab" long.lab >/dev/null &
  until compgen -G 'scratch/*/s3/debug.log' >/dev/null; do sleep 0.1; done
  kill -KILL $!
  for _ in $(seq 300); do
    if [ -z "$(ls scratch)" ] && ! grep -qs "$work/[s]cratch" /proc/[0-9]*/cmdline; then return 0; fi
    sleep 0.1
  done
  return 1
}

ends_with() {
  local status=0
  "$lab" "${@:3}" >/dev/null 2>errors || status=$?
  cat errors
  test "$status" = "$1"
  grep -q "$2" errors
}

exit_codes() {
  printf '%s\n' 'switch a' 'on a' 'run 10s' 'expect role a slave' >wrong.lab
  ends_with 1 'wrong.lab:4: at 10.000 s' wrong.lab
  grep -q 'seen instead: master' errors
  ends_with 2 'absent.lab: cannot be read' absent.lab
  ends_with 2 'sparc' --cpu sparc wrong.lab
}

# A switch whose folder someone else removed boots as one fresh from the factory: the run is void, whether a check
# then fails, the switch boots again or the run ends.
removed_folder() {
  local ending status
  for ending in 'off s2|on s2|within 2m stacked' 'run 1m'; do
    rm -rf kept
    { printf '%s\n' 'ring 2' 'on all' 'run 120m'; tr '|' '\n' <<<"$ending"; } >removed.lab
    status=0
    "$lab" --dir kept removed.lab >/dev/null 2>errors &
    until [ -e kept/s2/debug.log ]; do sleep 0.05; done
    rm -rf kept/s2 2>/dev/null || true
    wait $! || status=$?
    cat errors
    test "$status" = 2
    grep -q '^removed.lab:[0-9]*: at [0-9.]* s: ' errors
    grep -q "^  s2's folder $work/kept/s2 was removed while the lab ran" errors
  done
}

"$2"
