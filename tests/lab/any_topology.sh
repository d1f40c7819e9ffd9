#!/usr/bin/env bash
# A ring and a chain of SIZE forward, whichever way round each member is cabled and whichever is master.
# Usage: any_topology.sh LAB CPU SIZE [SEED]
set -euo pipefail
lab=$1 cpu=$2 size=$3
RANDOM=${4:-$size}

scenario() {
  local shape=$1 master=$((RANDOM % size + 1)) out=()
  for id in $(seq "$size"); do
    echo "switch s$id id=$id"
    out[id]=$((RANDOM % 2 + 1))
  done
  for id in $(seq "$size"); do
    local next=$((id % size + 1))
    [ "$shape" = chain ] && [ "$next" = 1 ] || echo "cable s$id:${out[id]} s$next:$((3 - out[next]))"
  done
  echo "switch s$master priority=200"
  echo "on all"
  echo "within 45s role s$master master and stacked and topology s$master $shape and forwarding"
  echo "throughout 5s no-duplicates"
  echo "expect stacked and forwarding"
}

file=$(mktemp)
trap 'rm "$file"' EXIT
for shape in ring chain; do
  scenario "$shape" >"$file"
  cat "$file"
  "$lab" --cpu "$cpu" "$file"
done
