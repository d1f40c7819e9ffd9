#!/usr/bin/env bash
# An upgrade in service as operators play it, checked on the way as well as at the end: the old standbys reset once
# for it while the old master carries the traffic, each carries traffic again within a boot and, where they form one
# stack, forwards to the others (and to the leaves of its group), then the old master resets once and joins them and
# the whole network forwards again, every result is a success, all end on the new package, and no one resets after.
# Usage: upgrade_in_service.sh LAB CPU CASE, CASE being one of those of `scenario` below (scenarios/CMakeLists.txt
# makes each a test).
set -euo pipefail
lab=$1 cpu=$2 name=$3
old=V300R020C30B050 new=V300R021C00B010

names() { seq -s' ' -f 's%g' "$1"; }
# each CHECK VALUE NAME...: "CHECK NAME VALUE and CHECK NAME VALUE ...", VALUE being possibly empty.
each() {
  local check=$1 value=$2 out='' name
  shift 2
  for name in "$@"; do out+=" and $check $name${value:+ $value}"; done
  echo "${out# and }"
}

# A stack of SHAPE and SIZE whose master is s(MASTER), formed and with a standby; each of the further arguments is
# a line that declares its switches.
stack() {
  local shape=$1 size=$2 master=$3
  shift 3
  echo "$shape $size version=$old"
  printf '%s\n' "$@" "switch s$master priority=200" 'on all' "within 4m role s$master master and stacked and forwarding" \
    'within 4m one standby' 'run 5s'
}

# Two stacks formed apart, the first led by s1, then cabled together: the second loses the merge and joins.
merged() {
  local shape=$1 size=$2 half=$((($2 + 1) / 2))
  local links=("s$half:1")
  [ "$shape" = chain ] || links+=("s$size:1")
  echo "$shape $size version=$old"
  printf '%s\n' 'switch s1 priority=200' "switch s$((half + 1)) priority=150"
  printf 'pull %s\n' "${links[@]}"
  printf '%s\n' "on $(names "$half")" "within 2m members s1 $half" 'within 4m one standby'
  printf '%s\n' "on $(seq -s' ' -f 's%g' $((half + 1)) "$size")" "within 2m members s$((half + 1)) $((size - half))"
  printf 'plug %s\n' "${links[@]}"
  echo "within 4m stacked and forwarding and members s1 $size and role s1 master"
}

# Two parents and LEAVES leaves, each cabled CABLES times to each parent; the master's group takes l1, l3, ..., the
# standby's l2, l4, ...
fabric() {
  local leaves=$1 cables=$2 leaf list
  list=$(seq -s, -f 'l%g' "$leaves")
  printf '%s\n' "ring 2 type=11 version=$old" 'switch s1 priority=150'
  for leaf in $(seq "$leaves"); do
    echo "switch l$leaf type=12 version=$old"
    for _ in $(seq "$cables"); do printf '%s\n' "uplink l$leaf s1 $((100 + leaf))" "uplink l$leaf s2 $((100 + leaf))"; done
  done
  printf '%s\n' 'on s1 s2' 'within 1m stacked' 'run 10s' 'on all' \
    "within 3m stacked and forwarding and leaves s1 $list and leaves s2 $list" 'within 4m one standby' \
    'expect role s1 master' "group s1 $(seq -s' ' -f 'l%g' 1 2 "$leaves")" \
    "group s2$([ "$leaves" -lt 2 ] || seq -s '' -f ' l%g' 2 2 "$leaves")" 'run 5s'
}

# The upgrade to VERSION of MEMBERS (stack members or parents) led by MASTER, whose own reset takes its LEAVES along
# while the standby's group takes OTHERS; with `split`, the old master is inside a chain and splits its old standbys
# in two: the part beyond it from the standby reaches the standby's side only through it, and joins that side once
# the old master has rebooted and joined, so the two parts forward to each other only by the end.
upgrade() {
  local version=$1 master=$2 split=$3 members=$4 leaves=$5 others=$6 standbys end
  standbys=$(tr ' ' '\n' <<<"$members" | grep -vx "$master" | tr '\n' ' ')
  # shellcheck disable=SC2086 # the lists are of names
  {
    printf '%s\n' mark "expect role $master master" "upgrade $version"
    # The old standbys go first, while the old master carries the traffic; each carries traffic again within a boot.
    echo "within 15s $(each reset 0x80000029 $standbys) and no-resets $master"
    echo "throughout 15s serving $master"
    echo "within 2m $(each serving '' $standbys)"
    [ "$split" = split ] || echo "within 1m forwarding $standbys $others"
    # Then the old master follows, with its group of leaves, and is back within a boot too.
    echo "within 2m reset $master 0x8000002A"
    echo "within 2m serving $master"
    echo 'within 1m forwarding'
    end="$(each version "$version" $members $leaves $others) and $(each result 2 $members) and stacked and forwarding"
    echo "within 30m $end"
    echo "expect one-reset and reset $master 0x8000002A and $(each reset 0x80000029 $standbys $others)"
    [ -z "$leaves" ] || echo "expect $(each reset 0x8000002A $leaves)"
    printf '%s\n' 'within 4m one standby' "throughout 1m $(each serving '' $members) and no-loops"
    echo "expect $end and one-reset"
  }
}

scenario() {
  local shape size master
  case $name in
    chain-2 | ring-2 | ring-5 | ring-12 | chain-3 | chain-7 | chain-8 | chain-10 | chain-12 | chain-16)
      shape=${name%-*} size=${name#*-}
      stack "$shape" "$size" 1
      upgrade $new s1 whole "$(names "$size")" '' ''
      ;;
    chain-3-inside | chain-7-inside | chain-10-inside | chain-16-inside)
      size=${name#chain-} size=${size%-inside} master=$(((size + 1) / 2))
      stack chain "$size" "$master"
      upgrade $new "s$master" split "$(names "$size")" '' ''
      ;;
    fabric-1 | fabric-3 | fabric-4 | fabric-6 | fabric-1-twice-cabled | fabric-3-twice-cabled | fabric-6-twice-cabled)
      size=${name#fabric-} size=${size%%-*}
      fabric "$size" "$([[ $name == *twice-cabled ]] && echo 2 || echo 1)"
      upgrade $new s1 whole 's1 s2' "$(seq -s' ' -f 'l%g' 1 2 "$size")" \
        "$([ "$size" -lt 2 ] || seq -s' ' -f 'l%g' 2 2 "$size")"
      echo "expect leaves s1 $(seq -s, -f 'l%g' "$size") and leaves s2 $(seq -s, -f 'l%g' "$size")"
      ;;
    ring-6-merged | chain-6-merged)
      merged "${name%%-*}" 6
      upgrade $new s1 whole "$(names 6)" '' ''
      ;;
    ring-5-standby-renumbered | ring-5-master-renumbered)
      # It takes its new ID as the upgrade restarts it.
      stack ring 5 1
      printf '%s\n' "renumber $([[ $name == *standby* ]] && echo standby || echo master) 10" 'save all'
      upgrade $new s1 whole "$(names 5)" '' ''
      ;;
    ring-8-shuffled)
      # Member IDs that do not follow the cabling.
      stack ring 8 1 'switch s2 id=6' 'switch s3 id=3' 'switch s4 id=8' 'switch s5 id=2' 'switch s6 id=7' \
        'switch s7 id=4' 'switch s8 id=5'
      upgrade $new s1 whole "$(names 8)" '' ''
      ;;
    chain-8-renumbered)
      # The operator gives four members other IDs, one of them another's old ID, saves and restarts the stack.
      stack chain 8 1
      printf '%s\n' 'renumber s3 12' 'renumber s5 9' 'renumber s8 2' 'renumber s2 14' 'run 2s' 'save all' 'run 2s' \
        'off all' 'on all' 'within 5m stacked and forwarding and role s1 master and id s2 14 and id s8 2' \
        'within 4m one standby' 'run 5s'
      upgrade $new s1 whole "$(names 8)" '' ''
      ;;
    ring-5-restarted | ring-5-restarted-with-a-standby)
      stack ring 5 1
      printf '%s\n' 'save all' 'off all' 'on all' 'within 5m stacked and forwarding and role s1 master'
      [[ $name != *standby ]] || echo 'within 4m one standby'
      upgrade $new s1 whole "$(names 5)" '' ''
      ;;
    ring-5-twice)
      # Straight back once the first has ended, its old standby now the master.
      stack ring 5 1
      upgrade $new s1 whole "$(names 5)" '' ''
      upgrade $old s2 whole "$(names 5)" '' ''
      ;;
    *)
      echo "no such case: $name" >&2
      exit 2
      ;;
  esac
}

file=$(mktemp)
trap 'rm "$file"' EXIT
scenario >"$file"
cat "$file"
"$lab" --cpu "$cpu" "$file"
