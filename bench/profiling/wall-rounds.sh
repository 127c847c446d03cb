#!/usr/bin/env bash
# wall-rounds.sh ROUNDS TREES EXE... : wall time of `EXE TREE /V` under Wine on
# both CPUs for the mixed and jpeg quick trees of make-quick-tree.sh in TREES,
# each EXE in turn, ROUNDS rounds. Uses this repository's build folder's Wine
# prefix unless KESTRUNE_BUILD names another.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export KESTRUNE_BUILD="${KESTRUNE_BUILD:-$root/build}"
. "$root/scripts/wine-env.sh"
kestrune_wine_ready
rounds="$1"; trees="$2"; shift 2
for r in $(seq 1 "$rounds"); do for exe in "$@"; do for tree in mixed jpeg; do
  path="$trees/$tree"
  s=$(date +%s%N); taskset -c 0,1 wine "$exe" "Z:${path//\//\\}" /V >/dev/null 2>&1; e=$(date +%s%N)
  echo "round $r: $(basename "$exe") unpinned $tree wall_ms=$(( (e - s) / 1000000 ))"
done; done; done
