#!/usr/bin/env bash
# pinned-ab.sh ROUNDS TREE DIR/KestruneKonsole.exe... : wall ms of each build's
# KestruneKonsole.exe /V TREE, program and wineserver on CPU 0, in turn, named by DIR
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export KESTRUNE_BUILD="${KESTRUNE_BUILD:-$root/build}"
. "$root/scripts/wine-env.sh"
kestrune_wine_ready
rounds=$1 tree=$2
shift 2
for round in $(seq "$rounds"); do
  line="r$round"
  for exe in "$@"; do
    start=$(date +%s%N)
    taskset -c 0 wine "$exe" /V "$tree" >/dev/null 2>&1
    end=$(date +%s%N)
    line="$line $(basename "$(dirname "$exe")")=$(((end - start) / 1000000))"
  done
  echo "$line"
done
